// Opening the tune without blocking, and reading it within a bound.
#include "TuneFile.h"

#include <cerrno>
#include <system_error>

#include "RegularFile.h"
#include "SoundErrors.h"

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& cause) {
    throw MciDeviceError("Cannot open the tune " + path + ": " + cause);
}

// The size verdict comes first, then the file type; errno is consulted only when neither applies.
// ENOTDIR counts as missing too, since part of the path is then not a directory.
std::string Cause(const FileRefusal& why) {
    if (why.tooLarge) return "too large for a tune";
    if (why.type != 0) return RefusalText(why);
    if (why.error == ENOENT || why.error == ENOTDIR) return "no such file";
    return "cannot be read (" + std::generic_category().message(why.error) + ")";
}

}  // namespace

std::vector<std::uint8_t> ReadTuneFile(const std::string& path) {
    const FileContents contents = ReadRegularFile(path, qint64(kMaxTuneBytes));
    // Refuse never returns, so the copy below is made only from contents whose state is Read.
    if (contents.state != FileContents::State::Read) Refuse(path, Cause(contents.why));
    return {contents.bytes.begin(), contents.bytes.end()};
}
