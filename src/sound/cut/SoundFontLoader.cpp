// FluidSynth reads the cut SoundFont through file callbacks that find it by name.
#include "SoundFontLoader.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>

#include "FluidApi.h"
#include "FluidLog.h"
#include "RegularFile.h"

namespace {

// The cut files FluidSynth may open now, by name. Its open callback has no other way to reach them.
class Registry {
  public:
    static Registry& Instance() {
        // Never destroyed: a load left running at the program's end may still open a cut.
        static Registry* const registry = new Registry;
        return *registry;
    }
    void Add(const std::string& name, std::shared_ptr<const SoundFontImage> image) {
        std::lock_guard lock(mutex_);
        images_[name] = std::move(image);
    }
    void Remove(const std::string& name) {
        std::lock_guard lock(mutex_);
        images_.erase(name);
    }
    std::shared_ptr<const SoundFontImage> Find(const std::string& name) const {
        std::lock_guard lock(mutex_);
        const auto found = images_.find(name);
        return found == images_.end() ? nullptr : found->second;
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const SoundFontImage>> images_;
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
// upgrade) cannot mix two files in one cut. Says in `why` what stopped the cut, and in `fault`
// what is wrong with the file.
std::optional<SoundFontImage> Cut(const std::string& path, const ProgramSet& programs,
                                  const TuneNotes* notes, std::string& why, SoundFontFault& fault) {
    FileRefusal refusal;
    const std::shared_ptr<Descriptor> fd = OpenRegularFile(path, refusal);
    std::optional<std::uint64_t> size;
    if (fd && !(size = fd->Size())) refusal.error = errno;
    if (refusal.type != 0) {
        why = "it is not a regular file";
        return std::nullopt;
    }
    if (!fd || refusal.error != 0) {
        why = "it cannot be read (" + std::generic_category().message(refusal.error) + ")";
        return std::nullopt;
    }
    SourceRead read = [fd](std::uint64_t offset, std::span<std::uint8_t> into) {
        return fd->ReadAt(offset, into);
    };
    auto image = CutSoundFont(*size, std::move(read), programs, notes, &fault);
    if (!image)
        why =
            "not a SoundFont 2 the cut reads wholly (compressed or ROM samples, or tables "
            "pointing outside themselves)";
    return image;
}

void ReportWhole(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "quelvara: the SoundFont %s is loaded whole, not cut to the tune: %s\n",
                 path.c_str(), why.c_str());
    std::fflush(stderr);
}

std::atomic<unsigned> cutsMade{0};

}  // namespace

SoundFontLoader::SoundFontLoader(const std::string& path, const ProgramSet& programs,
                                 const TuneNotes* notes, bool cut)
    : path_(path) {
    if (!cut) return;
    auto image = Cut(path, programs, notes, noCut_, fault_);
    if (!image) return;
    image_ = std::make_shared<const SoundFontImage>(std::move(*image));
    // Never a name of a file: no other loader can mistake it, nor a sample cache share it.
    name_ = "\x01quelvara-cut-" + std::to_string(cutsMade++) + ":" + path;
    Registry::Instance().Add(name_, image_);
}

SoundFontLoader::~SoundFontLoader() {
    if (image_) Registry::Instance().Remove(name_);
}

int SoundFontLoader::LoadInto(fluid_settings_t* settings, fluid_synth_t* synth) {
    std::string why = noCut_;
    if (image_) {
        if (fluid_sfloader_t* loader = Fluid().new_fluid_defsfloader(settings)) {
            Fluid().fluid_sfloader_set_callbacks(loader, OpenCallback, ReadCallback, SeekCallback,
                                                 TellCallback, CloseCallback);
            Fluid().fluid_synth_add_sfloader(synth, loader);  // the synthesiser owns it now
            FluidLog::Install();
            FluidLog::ClearLastError();
            const int id = Fluid().fluid_synth_sfload(synth, name_.c_str(), 1);
            if (id != FLUID_FAILED) return id;
            // The first error is the cause; the last only says the load failed, by our name.
            const std::string error = FluidLog::FirstError();
            why = "FluidSynth refused the cut" + (error.empty() ? "" : ": " + error);
        } else {
            why = "FluidSynth gave no loader for the cut";
        }
        // Our name for the cut starts with a control character; the path says it.
        for (std::size_t at; (at = why.find(name_)) != std::string::npos;)
            why.replace(at, name_.size(), path_);
    }
    if (!why.empty()) ReportWhole(path_, why);
    if (image_) FluidLog::ClearLastError();  // told; a failure of the whole file names its own
    const int id = Fluid().fluid_synth_sfload(synth, path_.c_str(), 1);
    // What FluidSynth refused is read for its fault, if the cut has not read it already.
    if (id == FLUID_FAILED && !image_ && noCut_.empty()) {
        std::string unused;
        Cut(path_, {}, nullptr, unused, fault_);
    }
    return id;
}
