// Opening the tune without blocking, and reading it within a bound.
#include "TuneFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "RegularFile.h"
#include "SoundErrors.h"

namespace {

std::string Cause(const FileRefusal& why) {
    if (why.tooLarge) return "é demasiado grande para uma música";
    switch (why.type) {
        case 0:
            break;
        case S_IFDIR:
            return "é uma pasta, não um ficheiro";
        case S_IFIFO:
            return "é um pipe com nome, não um ficheiro";
        case S_IFSOCK:
            return "é um socket, não um ficheiro";
        case S_IFCHR:
        case S_IFBLK:
            return "é um dispositivo, não um ficheiro";
        default:
            return "não é um ficheiro regular";
    }
    if (why.error == ENOENT || why.error == ENOTDIR) return "o ficheiro não existe";
    return "não pode ser lido (" + std::generic_category().message(why.error) + ")";
}

}  // namespace

std::string TuneRefusal(const std::string& path, const std::string& cause) {
    return "Não é possível abrir a música " + path + ": " + cause;
}

std::vector<std::uint8_t> ReadTuneFile(const std::string& path) {
    const FileContents contents = ReadRegularFile(path, qint64(kMaxTuneBytes));
    if (contents.state != FileContents::State::Read)
        throw MusicDeviceError(TuneRefusal(path, Cause(contents.why)));
    return {contents.bytes.begin(), contents.bytes.end()};
}
