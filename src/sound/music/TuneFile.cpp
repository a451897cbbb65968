// Opening the tune and the SoundFont without blocking, and reading the tune within a bound.
#include "TuneFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "RegularFile.h"
#include "SoundErrors.h"

namespace {

// What stands at the path instead of a file; empty when it is a file.
std::string NoFile(const FileRefusal& why) {
    // A type of 0 gives an empty text, which both callers take as the sign to explain the refusal
    // by its error number instead.
    switch (why.type) {
        case 0:
            return "";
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
}

// ENOTDIR counts as missing too: in "tune.mid/x", where tune.mid is a file, nothing can stand at
// the path. A type other than 0 means something was found there, so the error is not looked at.
bool Missing(const FileRefusal& why) {
    return why.type == 0 && (why.error == ENOENT || why.error == ENOTDIR);
}

}  // namespace

// Gives a fragment that the callers below set in brackets after "não pode ser lido" or "lida". An
// unlisted number still shows: 22 gives "erro 22 do sistema".
std::string SystemReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "sem permissão de leitura";
        case ELOOP:
            return "há um ciclo de ligações simbólicas no caminho";
        case ENAMETOOLONG:
            return "o nome é demasiado comprido";
        case EIO:
            return "erro de leitura do disco";
        case EMFILE:
        case ENFILE:
            return "há demasiados ficheiros abertos";
        case ENOMEM:
            return "falta memória";
        case EOVERFLOW:
        case EFBIG:
            return "é demasiado grande";
        case ENXIO:
        case ENODEV:
            return "o dispositivo não existe";
        default:
            return "erro " + std::to_string(error) + " do sistema";
    }
}

std::string TuneRefusal(const std::string& path, const std::string& cause) {
    return "Não é possível abrir a música " + path + ": " + cause;
}

// Returns the whole tune or throws, never a part of it. The first cause that applies wins: too
// large, missing, the kind of thing found, and last the system's error.
std::vector<std::uint8_t> ReadTuneFile(const std::string& path) {
    const FileContents contents = ReadRegularFile(path, qint64(kMaxTuneBytes));
    if (contents.state == FileContents::State::Read)
        return {contents.bytes.begin(), contents.bytes.end()};
    const FileRefusal& why = contents.why;
    std::string cause = NoFile(why);
    if (why.tooLarge)
        cause = "é demasiado grande para uma música";
    else if (Missing(why))
        cause = "o ficheiro não existe";
    else if (cause.empty())
        cause = "não pode ser lido (" + SystemReason(why.error) + ")";
    throw MusicDeviceError(TuneRefusal(path, cause));
}

// No colon joins path and cause here, unlike in TuneRefusal, so the cause must start with a verb
// to complete the sentence.
std::string SoundFontRefusal(const std::string& path, const std::string& cause) {
    return "A SoundFont General MIDI " + path + " " + cause;
}

void CheckSoundFont(const std::string& path) {
    FileRefusal why;
    // The opening is only a test: its result is not kept, so a later load has to open the path
    // again.
    if (OpenRegularFile(NativePath(path), why)) return;
    if (Missing(why))
        throw MusicDeviceError("Falta a SoundFont General MIDI " + path +
                               " (instala timgm6mb-soundfont ou fluid-soundfont-gm)");
    const std::string noFile = NoFile(why);
    throw MusicDeviceError(SoundFontRefusal(
        path, noFile.empty() ? "não pode ser lida (" + SystemReason(why.error) + ")" : noFile));
}
