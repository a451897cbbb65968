// A shared library opened at run time, by the thread that first needs it.
#pragma once

#include <stdexcept>
#include <string>

// FluidSynth and SDL, with the forty libraries they pull in, would add a fifth to the program's
// start if linked; the sound is only ever made on worker threads, so they are opened there.
// Never closed: threads the library started may outlive any owner of ours.
class SharedLibrary {
  public:
    // Raises std::runtime_error naming the library and the loader's reason.
    explicit SharedLibrary(const char* soname);

    template <typename Function>
    Function Symbol(const char* name) const {
        return reinterpret_cast<Function>(Address(name));
    }

  private:
    void* Address(const char* name) const;

    std::string soname_;
    void* handle_ = nullptr;
};
