// Expands every compressed file ("*_") of a folder through the LZ library, as the installer
// does (open by handle, LZInit, LZCopy), ROUNDS times, into OUT_DIR; prints the time taken.
//   lz_bench.exe FOLDER ROUNDS OUT_DIR
#include <windows.h>

// Needs <windows.h> before it.
#include <lzexpand.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lz_bench FOLDER ROUNDS OUT_DIR\n");
        return 2;
    }
    std::string folder = argv[1], out = argv[3];
    if (folder.back() != '\\') folder += '\\';
    if (out.back() != '\\') out += '\\';
    // Text that is not a number gives 0, and then nothing is expanded.
    int rounds = std::atoi(argv[2]);
    std::vector<std::string> files;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "*_").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return 1;
    // The names are collected before the clock starts, so the folder search is not part of the
    // measured time.
    do files.push_back(fd.cFileName);
    while (FindNextFileA(find, &fd));
    FindClose(find);

    LARGE_INTEGER freq, start, end;
    QueryPerformanceFrequency(&freq);
    // The measured time covers opening, creating and closing the files as well as expanding them.
    QueryPerformanceCounter(&start);
    long long bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const std::string& f : files) {
            HANDLE in = CreateFileA((folder + f).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
            // The output keeps the compressed file's name, and CREATE_ALWAYS empties it again in
            // each round, so OUT_DIR ends up with one copy per file.
            HANDLE o = CreateFileA((out + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                   nullptr);
            INT lz = LZInit(static_cast<HFILE>(reinterpret_cast<INT_PTR>(in)));
            LONG n = LZCopy(lz, static_cast<HFILE>(reinterpret_cast<INT_PTR>(o)));
            // LZClose also closes the file handle beneath, so no CloseHandle follows for either
            // file.
            LZClose(lz);
            LZClose(static_cast<HFILE>(reinterpret_cast<INT_PTR>(o)));
            // A negative result is an LZ error code; otherwise it is the number of bytes written,
            // so the total counts expanded sizes.
            if (n < 0) return 1;
            bytes += n;
        }
    }
    QueryPerformanceCounter(&end);
    double seconds = double(end.QuadPart - start.QuadPart) / double(freq.QuadPart);
    std::printf("%zu files x %d rounds, %lld bytes, %.6f s\n", files.size(), rounds, bytes,
                seconds);
    return 0;
}
