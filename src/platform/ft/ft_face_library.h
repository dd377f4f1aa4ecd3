#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

struct _FcConfig;

// One face of a font file, shared by every font made from it. Its own size object measures and
// outlines at the face's design size (one pixel a font unit), as outlines are taken.
struct CFtFace {
    FT_Face face = nullptr;
    FT_Size unscaled = nullptr;
    std::string family;
};

// The faces the fonts are made from, found without a display system: the music fonts from the files
// the program loads from its data folder, every other family through the system's font configuration,
// as the desktop's font database resolves it (a family the system lacks goes to the face its
// configuration puts in its place).
class CFtFaceLibrary {
public:
    CFtFaceLibrary();
    ~CFtFaceLibrary();
    CFtFaceLibrary(const CFtFaceLibrary&) = delete;
    CFtFaceLibrary& operator=(const CFtFaceLibrary&) = delete;

    static CFtFaceLibrary& Shared();

    bool IsReady() const { return m_library != nullptr; }

    // Takes every TrueType file of the folder (the data folder when empty) as a face the requests may
    // name. Returns the family names loaded, each once; files that are not fonts are skipped.
    std::vector<std::string> LoadFontFiles(const std::string& folder);

    // The face for a request: a loaded file's family first (any case), else the system's match for
    // the family, weight (100 to 1000) and slant. Null when there is none.
    CFtFace* Resolve(const std::string& family, int weight, bool italic);

private:
    struct CFileFace {
        std::string path;
        long index = 0;
        std::string family;
        bool bold = false;
        bool italic = false;
        int weightClass = 400;
    };

    CFtFace* Open(const std::string& path, long index);
    CFtFace* ResolveFromSystem(const std::string& family, int weight, bool italic);

    FT_Library m_library = nullptr;
    _FcConfig* m_config = nullptr;
    bool m_configTried = false;
    std::vector<CFileFace> m_files;
    std::map<std::pair<std::string, long>, std::unique_ptr<CFtFace>> m_faces;
    std::map<std::tuple<std::string, int, bool>, CFtFace*> m_systemMatches;
};
