// The caching feature's logic of the outside library Brenvik.dll, built for the Windows C++ ABI. It caches one drive at
// a time, remembered across its objects, and notes each switch.
#include "tests/interfaces/msvc/interfaces.h"
#include "tests/interfaces/msvc/journal.h"

namespace {

constexpr unsigned char kResponseError = 1;
constexpr unsigned char kResponseSwitchedOff = 3;
constexpr unsigned char kResponseStatus = 4;
constexpr unsigned kCodeOn = 1;
constexpr unsigned kCodeOff = 2;
constexpr unsigned kCodeSwitchedOn = 4;
constexpr unsigned kCodeSwitchedOff = 5;
constexpr unsigned kCodeNotPrepared = 9;

// One journal serves all objects of the module, so PeerJournal gives their calls in the order they
// were noted, even after an object is released.
peer::Journal journal;

// The cached drive; empty texts when there is none.
struct Cached {
    // An empty model alone means that no drive is cached: Initialize and GetEnableState test only
    // its first character.
    wchar_t model[64];
    wchar_t serial[64];
} cached;

// Copies at most 63 characters and ends the text, so a null source gives an empty one. The cast
// keeps a byte such as 0xE9 at 0x00E9, where a signed char would widen to 0xFFE9.
void Widen(wchar_t (&to)[64], const char* from) {
    unsigned i = 0;
    for (; from && from[i] && i + 1 < 64; ++i) to[i] = static_cast<unsigned char>(from[i]);
    to[i] = 0;
}

char Digit(int value) {
    return static_cast<char>('0' + value % 10);
}

struct Caching final : IBrenvik {
    void Release() override { delete this; }
    // Reads the state from the shared drive, so a new object reports what an earlier one switched
    // on.
    void Initialize() override {
        response_ = kResponseStatus;
        code_ = cached.model[0] ? kCodeOn : kCodeOff;
    }
    int GetServiceState() override { return 1; }
    int GetEnableState() override { return cached.model[0] ? 1 : 2; }
    int EnableOnDrive(const char* model, const char* serial, const char* capacity, int physicalDrive,
                      int kind) override {
        // Only the last decimal digit of each number is kept: drive 12 of kind 1 is noted as "2
        // 1".
        const char numbers[] = {Digit(physicalDrive), ' ', Digit(kind), 0};
        journal.Note("EnableOnDrive", model, serial), journal.Note(capacity, numbers);
        // Tested after the notes, so a refused call is in the journal too and leaves the cached
        // drive as it was. The preparation belongs to this object and lasts until its release.
        if (!prepared_) {
            response_ = kResponseError;
            code_ = kCodeNotPrepared;
            return 2;
        }
        Widen(cached.model, model);
        Widen(cached.serial, serial);
        response_ = kResponseStatus;
        code_ = kCodeSwitchedOn;
        return 1;
    }
    int PrepareEnable() override {
        journal.Note("PrepareEnable");
        prepared_ = true;
        return 1;
    }
    void Disable() override {
        journal.Note("Disable");
        cached.model[0] = cached.serial[0] = 0;
        response_ = kResponseSwitchedOff;
        code_ = kCodeSwitchedOff;
    }
    unsigned char GetResponseCode() override { return response_; }
    unsigned GetErrorCode() override { return code_; }
    unsigned char GetStateCode() override { return 0; }
    // Points into the shared drive, so the text changes when any object enables or disables.
    const wchar_t* GetDriveModel() override { return cached.model; }
    const wchar_t* GetDriveSerial() override { return cached.serial; }

private:
    unsigned char response_ = 0;
    unsigned code_ = 0;
    bool prepared_ = false;
};

}  // namespace

extern "C" IBrenvik* CreateNew_Brenvik() {
    return new Caching;
}

extern "C" const char* PeerJournal() {
    return journal.Text();
}
