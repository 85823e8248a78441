// zkdisk: makes distribution disks for install.exe, and compresses or expands single files in
// the LZ format the installer expands.
//   zkdisk build FOLDER TEMPLATE OUT [--disk-size BYTES] [--installer INSTALL.EXE]
//       Every file below FOLDER is compressed (or stored as it is when that is not smaller),
//       each compressed file expanded again and compared with its original (a mismatch stops
//       the build with the file's name), and written under its disk name into OUT/DISK1,
//       OUT/DISK2, ... (at most BYTES per disk; no limit without --disk-size). OUT/DISK1 gets
//       INSTALL.INI, the template with its [Files] section replaced by the [Disk] sections,
//       and a copy of INSTALL.EXE when given. Prints one line per disk.
//   zkdisk compress FILE OUT        the compressed file
//   zkdisk expand FILE OUT          the expanded file; exit 1 when it is invalid
//   zkdisk expand-all FOLDER ROUNDS OUT_DIR
//       Expands every "*_" file of FOLDER ROUNDS times into OUT_DIR, each read and written
//       whole; prints "N files x R rounds, B bytes, S s" (the installer's benchmark).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "installer/disk_builder.h"
#include "installer/lz_format.h"

namespace fs = std::filesystem;
using namespace zk::install;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

int Build(int argc, char** argv) {
    if (argc < 5) throw std::runtime_error("usage: zkdisk build FOLDER TEMPLATE OUT [options]");
    const fs::path folder = argv[2], out = argv[4];
    std::uint64_t diskSize = 0;
    fs::path installer;
    for (int i = 5; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--disk-size")
            diskSize = std::strtoull(argv[i + 1], nullptr, 10);
        else if (opt == "--installer")
            installer = argv[i + 1];
        else
            throw std::runtime_error("unknown option " + opt);
    }
    const Template tpl = ParseTemplate(ReadFile(argv[3]));

    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());

    std::vector<std::string> taken, stored;
    std::vector<DiskLine> lines;
    std::uint64_t total = 0, lineBytes = 0;
    for (const fs::path& f : files) {
        std::string rel = fs::relative(f, folder).generic_string();
        for (char& c : rel)
            if (c == '/') c = '\\';
        std::optional<std::string> name = DiskName(rel, taken);
        if (!name) throw std::runtime_error("no free disk name for " + rel);
        const std::string original = ReadFile(f);
        std::string base = f.filename().string();
        std::optional<Stored> s = StoreFile(original, base.empty() ? '\0' : base.back());
        if (!s) throw std::runtime_error(rel + ": the compressed file does not expand to it");
        taken.push_back(*name);
        stored.push_back(std::move(s->bytes));
        DiskLine l{*name, rel, FlagsOf(rel, tpl.rules), stored.back().size()};
        lineBytes += l.diskName.size() + l.target.size() + l.flags.size() + 4 + 12;
        lines.push_back(std::move(l));
        total += original.size();
    }
    std::uint64_t templateBytes = 0;
    for (const std::string& l : tpl.lines) templateBytes += l.size() + 2 + 20;
    std::uint64_t reserve =
        templateBytes + lineBytes + (installer.empty() ? 0 : fs::file_size(installer));
    auto disks = SplitOverDisks(lines, diskSize, reserve);

    for (std::size_t d = 1; fs::exists(out / ("DISK" + std::to_string(d))); ++d)
        fs::remove_all(out / ("DISK" + std::to_string(d)));
    std::size_t k = 0;
    for (std::size_t d = 0; d < disks.size(); ++d) {
        fs::path dir = out / ("DISK" + std::to_string(d + 1));
        fs::create_directories(dir);
        std::uint64_t bytes = 0;
        for (const DiskLine& l : disks[d]) {
            WriteFile(dir / l.diskName, stored[k++]);
            bytes += l.stored;
        }
        if (d == 0) {
            WriteFile(dir / "INSTALL.INI", ControlFileText(tpl, disks, total));
            if (!installer.empty())
                fs::copy_file(installer, dir / "INSTALL.EXE", fs::copy_options::overwrite_existing);
        }
        std::printf("%s: %zu files, %llu bytes\n", dir.string().c_str(), disks[d].size(),
                    static_cast<unsigned long long>(bytes));
    }
    return 0;
}

int ExpandAll(int argc, char** argv) {
    if (argc != 5) throw std::runtime_error("usage: zkdisk expand-all FOLDER ROUNDS OUT_DIR");
    const fs::path folder = argv[2], out = argv[4];
    const int rounds = std::atoi(argv[3]);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string n = e.path().filename().string();
        if (e.is_regular_file() && !n.empty() && n.back() == '_') files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    auto start = std::chrono::steady_clock::now();
    unsigned long long bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const fs::path& f : files) {
            std::string packed = ReadFile(f);
            std::optional<std::string> data = LzExpand(packed);
            // A file stored as it is is copied, as the LZ library does.
            const std::string& bytesOut = data ? *data : packed;
            WriteFile(out / f.filename(), bytesOut);
            bytes += bytesOut.size();
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu files x %d rounds, %llu bytes, %.6f s\n", files.size(), rounds, bytes,
                seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string cmd = argc > 1 ? argv[1] : "";
        if (cmd == "build") return Build(argc, argv);
        if (cmd == "expand-all") return ExpandAll(argc, argv);
        if ((cmd == "compress" || cmd == "expand") && argc == 4) {
            std::string in = ReadFile(argv[2]);
            if (cmd == "compress") {
                std::string name = fs::path(argv[2]).filename().string();
                WriteFile(argv[3], LzCompress(in, name.empty() ? '\0' : name.back()));
                return 0;
            }
            std::optional<std::string> data = LzExpand(in);
            if (!data) {
                std::fprintf(stderr, "zkdisk: %s: not a valid compressed file\n", argv[2]);
                return 1;
            }
            WriteFile(argv[3], *data);
            return 0;
        }
        std::fprintf(
            stderr,
            "usage: zkdisk build FOLDER TEMPLATE OUT [--disk-size BYTES] [--installer EXE]\n"
            "       zkdisk compress FILE OUT | expand FILE OUT\n"
            "       zkdisk expand-all FOLDER ROUNDS OUT_DIR\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zkdisk: %s\n", e.what());
        return 1;
    }
}
