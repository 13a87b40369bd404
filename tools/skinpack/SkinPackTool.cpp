/*
 * Runs the pack, list and extract commands on argument lists, writing results to out and messages
 * to err, and answers 0, 1 or 2. RunSkinPackCommand picks the command by its first word and
 * operand count. list and extract go through LoadPackage, which reads the file and turns the
 * reader's status into a message. Pack reads every input, builds the whole package in memory and
 * only then writes the output.
 */
#include "tools/skinpack/SkinPackTool.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>

#include "skin/data/SkinPackage.h"
#include "skin/data/SkinText.h"
#include "tools/skinpack/PackageFile.h"
#include "tools/skinpack/Sha256.h"

namespace {

std::string BaseName(const std::string& path) {
  // Only '/' separates directories here, so a backslash stays part of the member name.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Success is judged after the flush, so a write that failed in the stream buffer still answers
  // false.
  return static_cast<bool>(f.flush());
}

// The reader's verdict on a package file, with the message a refusal gets.
bool LoadPackage(const std::string& path, TSkinPackage& package, std::ostream& err) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    err << "skinpack: cannot read " << path << "\n";
    return false;
  }
  switch (package.Read(bytes.data(), bytes.size())) {
    case TPackageStatus::psRead:
      return true;
    case TPackageStatus::psUnknownVersion:
      err << "This is Older Skin File\nPlease update to new version !\n";
      return false;
    case TPackageStatus::psRefused:
      // A refusal, and any status the cases above do not name, falls through to the size message
      // below.
      break;
  }
  err << "skinpack: " << path << " is not a skin package: its sizes do not fit its bytes\n";
  return false;
}

int Pack(const std::vector<std::string>& args, std::ostream& err) {
  // --version may stand anywhere and its value is consumed with it: pack out.skn a/b.bmp --version
  // 50000 c.ini gives output out.skn and members b.bmp and c.ini.
  int32_t version = 70000;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--version") {
      if (i + 1 >= args.size() || !skintext::TryStrToInt(args[i + 1], version) ||
          TSkinPackage::VersionBlockSize(version) < 0) {
        err << "skinpack: --version takes 20000, 30000, 40000, 50000, 60000 or 70000\n";
        return 2;
      }
      ++i;
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() < 2) {
    err << SkinPackUsage();
    return 2;
  }
  std::vector<TPackMember> members;
  for (size_t i = 1; i < rest.size(); ++i) {
    // Members take the input's base name in command-line order; equal names are not rejected here.
    TPackMember m{BaseName(rest[i]), {}};
    if (!ReadWholeFile(rest[i], m.Bytes)) {
      err << "skinpack: cannot read " << rest[i] << "\n";
      return 1;
    }
    members.push_back(std::move(m));
  }
  std::vector<uint8_t> file;
  // The package is built whole before the output is opened, so a refused build leaves an existing
  // output file untouched.
  try {
    file = BuildPackageFile(version, members);
  } catch (const std::invalid_argument& e) {
    err << "skinpack: " << e.what() << "\n";
    return 1;
  }
  if (!WriteWholeFile(rest[0], file)) {
    err << "skinpack: cannot write " << rest[0] << "\n";
    return 1;
  }
  return 0;
}

int List(const std::string& path, std::ostream& out, std::ostream& err) {
  TSkinPackage package;
  if (!LoadPackage(path, package, err)) return 1;
  // Each member's own bytes, also where an earlier one of the same name shadows it.
  int64_t offset = 0;
  // Members lie back to back in Data in name order, so sizes 10 and 5 put the second member at
  // offset 10.
  for (int i = 0; i < package.Count(); ++i) {
    const auto from = package.Data().begin() + offset;
    const std::vector<uint8_t> bytes(from, from + package.Sizes()[i]);
    offset += package.Sizes()[i];
    out << package.Names()[i] << '\t' << package.Sizes()[i] << '\t' << Sha256Hex(bytes) << '\n';
  }
  return 0;
}

int Extract(const std::string& path, const std::string& name, const std::string& target, std::ostream& err) {
  TSkinPackage package;
  if (!LoadPackage(path, package, err)) return 1;
  std::vector<uint8_t> bytes;
  if (!package.Extract(name, bytes)) {
    err << "skinpack: " << path << " has no member named " << name << "\n";
    return 1;
  }
  if (!WriteWholeFile(target, bytes)) {
    err << "skinpack: cannot write " << target << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

const char* SkinPackUsage() {
  return "usage: ./skinpack pack OUT.skn FILE... [--version V]\n"
         "       ./skinpack list PKG\n"
         "       ./skinpack extract PKG NAME OUT\n"
         "       ./skinpack objects PKG\n";
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  // Reads to end of file. An empty file gives empty bytes and true; only a failed open or a bad
  // stream answers false.
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

int RunSkinPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << SkinPackUsage();
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "pack") return Pack(rest, err);
  // list needs exactly one operand and extract three, while pack checks its own. Any other word or
  // count, objects included, is a usage error with status 2.
  if (args[0] == "list" && rest.size() == 1) return List(rest[0], out, err);
  if (args[0] == "extract" && rest.size() == 3) return Extract(rest[0], rest[1], rest[2], err);
  err << SkinPackUsage();
  return 2;
}
