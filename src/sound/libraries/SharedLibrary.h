// A shared library opened at run time, by the thread that first needs it, and the table of the
// functions used from it.
#pragma once

#include <optional>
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

// A table of a library's functions, each named as in its header, from a list read as
// `FUNCTIONS(X)`: X(name) for each.
#define QUELVARA_LIBRARY_TABLE(Table, FUNCTIONS)                                \
    struct Table {                                                              \
        FUNCTIONS(QUELVARA_TABLE_ENTRY)                                         \
        void Resolve(const SharedLibrary& library) { FUNCTIONS(QUELVARA_FIND) } \
    }
#define QUELVARA_TABLE_ENTRY(name) decltype(&::name) name = nullptr;
#define QUELVARA_FIND(name) name = library.Symbol<decltype(&::name)>(#name);

// The table of the library `soname`, opened and resolved once for the whole program on the first
// call, from whichever thread; none when the library or one of its functions is not there, with
// the loader's reason in `why`.
template <typename Table>
const Table* OpenedLibrary(const char* soname, std::string* why = nullptr) {
    using Opened = std::pair<std::optional<Table>, std::string>;
    // Never destroyed: a worker left running at the program's end may still call the library.
    static const Opened* const opened = [soname] {
        try {
            static const SharedLibrary* const library = new SharedLibrary(soname);
            Table table;
            table.Resolve(*library);
            return new Opened(table, "");
        } catch (const std::runtime_error& error) {
            return new Opened(std::nullopt, error.what());
        }
    }();
    if (why) *why = opened->second;
    return opened->first ? &*opened->first : nullptr;
}
