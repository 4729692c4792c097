/*
 * Sorts files into image, video, audio or other by extension alone, without opening them. The
 * constructor turns three lists into one map, and GetFileType looks up what GetExtension cuts from
 * the name. Entries in the lists must be in lower case and without a dot, or they will never
 * match.
 */
#include "features/drive_details/manager/classify/file_type_table.h"

#include "common/text.h"

namespace ostrivan::drive_details {
namespace {

constexpr const wchar_t* kImageExtensions[] = {
    L"art",  L"bm",  L"bmp",  L"fpx",  L"g3",     L"gif",  L"ico",    L"ief", L"iefs", L"jfif", L"jfif-tbnl", L"jpe",
    L"jpeg", L"jpg", L"jps",  L"jut",  L"mcf",    L"nap",  L"naplps", L"nif", L"niff", L"pbm",  L"pct",       L"pcx",
    L"pgm",  L"pic", L"pict", L"pm",   L"png",    L"ppm",  L"qif",    L"qti", L"qtif", L"rast", L"rf",        L"rgb",
    L"rp",   L"svf", L"tif",  L"tiff", L"turbot", L"wbmp", L"x-png",  L"xbm", L"xif",  L"xpm",  L"xwd",
};
constexpr const wchar_t* kVideoExtensions[] = {
    L"afl", L"asf", L"avi", L"avs",  L"dif",  L"dl",  L"dv",    L"fif", L"fli", L"flv",  L"gl",
    L"isu", L"m1v", L"m2v", L"mjpg", L"moov", L"mov", L"movie", L"mp4", L"mpe", L"mpeg", L"mpg",
    L"mv",  L"qt",  L"qtc", L"rv",   L"vdo",  L"viv", L"vivo",  L"vos", L"xdr", L"xsr",
};
constexpr const wchar_t* kAudioExtensions[] = {
    L"aif",  L"aifc", L"aiff",  L"au",  L"gsd",  L"it",  L"jam", L"kar", L"la",  L"lam",
    L"lma",  L"m2a",  L"m3u",   L"mid", L"midi", L"mjf", L"mod", L"mp2", L"mp3", L"mpa",
    L"mpga", L"my",   L"pfunk", L"qcp", L"ra",   L"ram", L"rmp", L"rpm", L"s3m", L"sid",
    L"snd",  L"tsi",  L"tsp",   L"voc", L"vox",  L"vqe", L"vqf", L"vql", L"wav", L"xm",
};

}  // namespace

FileTypeTable::FileTypeTable() {
    // The keys are views of string literals, which last as long as the program. An extension in
    // two lists would get the type of the later loop.
    for (const wchar_t* extension : kImageExtensions) types_[extension] = kFileTypeImage;
    for (const wchar_t* extension : kVideoExtensions) types_[extension] = kFileTypeVideo;
    for (const wchar_t* extension : kAudioExtensions) types_[extension] = kFileTypeAudio;
}

std::wstring FileTypeTable::GetExtension(std::wstring_view fileName) {
    const size_t dot = fileName.rfind(L'.');
    // "Photo.JPG" gives "jpg" and "a.tar.gz" gives "gz". "name." gives an empty string, as does a
    // name without a dot, and GetFileType finds no entry for it.
    return dot == fileName.npos ? std::wstring() : ToLower(fileName.substr(dot + 1));
}

FileType FileTypeTable::GetFileType(std::wstring_view fileName) const {
    const auto found = types_.find(GetExtension(fileName));
    return found == types_.end() ? kFileTypeOther : found->second;
}

}  // namespace ostrivan::drive_details
