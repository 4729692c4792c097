// The transport to the update server of the outside library Nordask.dll, built for the Windows C++ ABI. Its server
// answers every request with one notice, in a text that the caller frees with the C runtime's free(), as the
// library's callers expect; so this one text comes from that runtime's malloc().
#include "tests/interfaces/msvc/interfaces.h"
#include "tests/interfaces/msvc/journal.h"

extern "C" __declspec(dllimport) void* __cdecl malloc(size_t size);

namespace {

constexpr char kReply[] = R"({"NOTICELIST": [{"CONTNT": "from the peer"}]})";

peer::Journal journal;

struct Transport final : IServerComm {
    void Release() override { delete this; }
    bool Send(const char* request, char** reply) override {
        journal.Note("Send", request);
        auto* text = static_cast<char*>(malloc(sizeof kReply));
        if (text) memcpy(text, kReply, sizeof kReply);
        *reply = text;
        return text != nullptr;
    }
    void SetOption(int value) override {
        const char option[] = {static_cast<char>('0' + value % 10), 0};
        journal.Note("SetOption", option);
    }
    const char* GetText1() override { return "https://peer.velmora.example"; }
    const char* GetText2() override { return ""; }
    int GetErrorKind() override { return 0; }
};

}  // namespace

extern "C" IServerComm* CreateNew_COM() {
    return new Transport;
}

extern "C" const char* PeerJournal() {
    return journal.Text();
}
