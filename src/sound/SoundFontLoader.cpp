// FluidSynth reads the cut SoundFont through file callbacks that find it by name.
#include "SoundFontLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include "Descriptor.h"
#include "FluidApi.h"

namespace quelvara::sound {

namespace {

// The cut files FluidSynth may open now, by name. Its open callback has no other way to reach them.
class Registry {
  public:
    static Registry& Instance() {
        static Registry registry;
        return registry;
    }
    void Add(const std::string& name, std::shared_ptr<const SoundFontImage> image) {
        std::lock_guard lock(m_mutex);
        m_images[name] = std::move(image);
    }
    void Remove(const std::string& name) {
        std::lock_guard lock(m_mutex);
        m_images.erase(name);
    }
    std::shared_ptr<const SoundFontImage> Find(const std::string& name) const {
        std::lock_guard lock(m_mutex);
        const auto found = m_images.find(name);
        return found == m_images.end() ? nullptr : found->second;
    }

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const SoundFontImage>> m_images;
};

// One opening of a cut file; FluidSynth may hold several at once, on different threads.
struct OpenImage {
    std::shared_ptr<const SoundFontImage> image;
    std::uint64_t position = 0;
};

OpenImage& Opened(void* handle) {
    return *static_cast<OpenImage*>(handle);
}

void* OpenCallback(const char* name) {
    auto image = name ? Registry::Instance().Find(name) : nullptr;
    if (!image) return nullptr;  // not ours: FluidSynth's own loader takes it
    // Owned by FluidSynth until it calls CloseCallback.
    return std::make_unique<OpenImage>(OpenImage{std::move(image), 0}).release();
}

int ReadCallback(void* buffer, fluid_long_long_t count, void* handle) {
    OpenImage& file = Opened(handle);
    if (count < 0 || !file.image->Read(file.position, {static_cast<std::uint8_t*>(buffer),
                                                       static_cast<std::size_t>(count)}))
        return FLUID_FAILED;
    file.position += static_cast<std::uint64_t>(count);
    return FLUID_OK;
}

int SeekCallback(void* handle, fluid_long_long_t offset, int origin) {
    OpenImage& file = Opened(handle);
    const auto size = static_cast<fluid_long_long_t>(file.image->Size());
    const fluid_long_long_t base = origin == SEEK_SET ? 0
                                   : origin == SEEK_CUR
                                       ? static_cast<fluid_long_long_t>(file.position)
                                   : origin == SEEK_END ? size
                                                        : -1;
    if (base < 0 || offset < -base || offset > size - base) return FLUID_FAILED;
    file.position = static_cast<std::uint64_t>(base + offset);
    return FLUID_OK;
}

fluid_long_long_t TellCallback(void* handle) {
    return static_cast<fluid_long_long_t>(Opened(handle).position);
}

int CloseCallback(void* handle) {
    std::unique_ptr<OpenImage> closing(&Opened(handle));
    return FLUID_OK;
}

// The source file, read at offsets; held open so that a SoundFont replaced meanwhile (a package
// upgrade) cannot mix two files in one cut.
std::optional<SoundFontImage> Cut(const std::string& path, const ProgramSet& programs) {
    auto fd = std::make_shared<Descriptor>(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd->Get() < 0 || ::fstat(fd->Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    SourceRead read = [fd](std::uint64_t offset, std::span<std::uint8_t> into) {
        while (!into.empty()) {
            const ssize_t got =
                ::pread(fd->Get(), into.data(), into.size(), static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            into = into.subspan(static_cast<std::size_t>(got));
            offset += static_cast<std::uint64_t>(got);
        }
        return true;
    };
    return CutSoundFont(static_cast<std::uint64_t>(info.st_size), std::move(read), programs);
}

std::atomic<unsigned> cutsMade{0};

}  // namespace

SoundFontLoader::SoundFontLoader(const std::string& path, const ProgramSet& programs, bool cut)
    : m_path(path) {
    if (!cut) return;
    auto image = Cut(path, programs);
    if (!image) return;
    m_image = std::make_shared<const SoundFontImage>(std::move(*image));
    // Never a name of a file: no other loader can mistake it, nor a sample cache share it.
    m_name = "\x01quelvara-cut-" + std::to_string(cutsMade++) + ":" + path;
    Registry::Instance().Add(m_name, m_image);
}

SoundFontLoader::~SoundFontLoader() {
    if (m_image) Registry::Instance().Remove(m_name);
}

int SoundFontLoader::LoadInto(fluid_settings_t* settings, fluid_synth_t* synth) const {
    if (m_image) {
        if (fluid_sfloader_t* loader = Fluid().new_fluid_defsfloader(settings)) {
            Fluid().fluid_sfloader_set_callbacks(loader, OpenCallback, ReadCallback, SeekCallback,
                                                 TellCallback, CloseCallback);
            Fluid().fluid_synth_add_sfloader(synth, loader);  // the synthesiser owns it now
            const int id = Fluid().fluid_synth_sfload(synth, m_name.c_str(), 1);
            if (id != FLUID_FAILED) return id;
        }
    }
    return Fluid().fluid_synth_sfload(synth, m_path.c_str(), 1);
}

}  // namespace quelvara::sound
