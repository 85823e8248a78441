// Runs the version-5 phonebook import on real files, for the interoperability test:
//     import5_phonebook_cli SOURCE DESTINATION
// prints the number of records imported, or the error's text on standard error (exit 1).
#include <cstdio>
#include <exception>

#include "phonelist/import5_phonebook.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: import5_phonebook_cli SOURCE DESTINATION\n");
        return 2;
    }
    try {
        std::printf("%u\n", zk::ImportPhonebook5(argv[1], argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
