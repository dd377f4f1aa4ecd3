#include "platform/sound_libraries.h"

#include <dlfcn.h>

#include <atomic>

namespace {

constexpr const char* FLUID_SONAME = "libfluidsynth.so.3";
constexpr const char* ALSA_SONAME = "libasound.so.2";

std::atomic<bool> g_fluidLoaded{false};

// Fills every function of the table; false with the loader's words for the first one missing.
template <class Table>
bool OpenLibrary(const char* soname, Table& table, std::string& error,
                 bool (*fill)(void* handle, Table& table, std::string& missing))
{
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = std::string("cannot load ") + soname + (reason != nullptr ? std::string(": ") + reason : "");
        return false;
    }
    std::string missing;
    if (!fill(handle, table, missing)) {
        error = std::string(soname) + " lacks " + missing;
        return false;
    }
    // Kept open for the life of the process: its threads and handlers may still run at exit.
    return true;
}

#define TLV_FILL_FUNCTION(name)                                                \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name)); \
    if (table.name == nullptr) {                                               \
        missing = #name;                                                       \
        return false;                                                          \
    }

bool FillFluid(void* handle, CFluidApi& table, std::string& missing)
{
    TLV_FLUID_FUNCTIONS(TLV_FILL_FUNCTION)
    return true;
}

bool FillAlsa(void* handle, CAlsaApi& table, std::string& missing)
{
    TLV_ALSA_FUNCTIONS(TLV_FILL_FUNCTION)
    return true;
}

#undef TLV_FILL_FUNCTION

}  // namespace

// Defined in audio_log.cpp: they route each library's diagnostics once it is open.
void RouteAlsaDiagnostics(const CAlsaApi& alsa);
void RouteFluidDiagnostics(const CFluidApi& fluid);

const CAlsaApi* AlsaLibrary(std::string& error)
{
    static CAlsaApi table;
    static std::string failure;
    static const bool opened = [] {
        if (!OpenLibrary(ALSA_SONAME, table, failure, &FillAlsa)) {
            return false;
        }
        RouteAlsaDiagnostics(table);
        return true;
    }();
    if (!opened) {
        error = failure;
        return nullptr;
    }
    return &table;
}

const CFluidApi* FluidLibrary(std::string& error)
{
    static CFluidApi table;
    static std::string failure;
    static const bool opened = [] {
        // The synthesizer's audio drivers report through ALSA: its handler goes in first.
        std::string ignored;
        AlsaLibrary(ignored);
        if (!OpenLibrary(FLUID_SONAME, table, failure, &FillFluid)) {
            return false;
        }
        RouteFluidDiagnostics(table);
        g_fluidLoaded = true;
        return true;
    }();
    if (!opened) {
        error = failure;
        return nullptr;
    }
    return &table;
}

bool FluidLibraryLoaded() { return g_fluidLoaded; }
