#include "linux/dialogue.h"

int main(int /*argc*/, char** argv) {
    return ostrivan::RunDialogue(argv[0]);
}
