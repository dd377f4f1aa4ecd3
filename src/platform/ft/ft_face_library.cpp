#include "platform/ft/ft_face_library.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include <fontconfig/fontconfig.h>
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include "platform/data_folder.h"

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool EndsWithTtf(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0; }

}  // namespace

CFtFaceLibrary::CFtFaceLibrary()
{
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
    }
}

CFtFaceLibrary::~CFtFaceLibrary()
{
    for (auto& [key, face] : m_faces) {
        FT_Done_Face(face->face);
    }
    m_faces.clear();
    if (m_library) {
        FT_Done_FreeType(m_library);
    }
    if (m_config) {
        FcConfigDestroy(m_config);
    }
}

CFtFaceLibrary& CFtFaceLibrary::Shared()
{
    static CFtFaceLibrary library;
    return library;
}

CFtFace* CFtFaceLibrary::Open(const std::string& path, long index)
{
    const auto key = std::make_pair(path, index);
    if (const auto found = m_faces.find(key); found != m_faces.end()) {
        return found->second.get();
    }
    if (!m_library) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path.c_str(), index, &face) != 0) {
        return nullptr;
    }
    // Outlines are taken at the design size, where one font unit is one pixel.
    FT_Size unscaled = nullptr;
    if (!FT_IS_SCALABLE(face) || FT_New_Size(face, &unscaled) != 0 || FT_Activate_Size(unscaled) != 0 ||
        FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(face->units_per_EM) << 6,
                         static_cast<FT_F26Dot6>(face->units_per_EM) << 6, 0, 0) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    // A Unicode map where the face has one; symbol faces keep theirs for the second look-up.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    auto entry = std::make_unique<CFtFace>();
    entry->face = face;
    entry->unscaled = unscaled;
    entry->family = face->family_name ? face->family_name : "";
    CFtFace* result = entry.get();
    m_faces.emplace(key, std::move(entry));
    return result;
}

std::vector<std::string> CFtFaceLibrary::LoadFontFiles(const std::string& folder)
{
    const std::string dir = folder.empty() ? ProgramDataFolder() : folder;
    std::vector<std::string> names;
    if (DIR* stream = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(stream)) {
            if (EndsWithTtf(entry->d_name)) {
                names.emplace_back(entry->d_name);
            }
        }
        closedir(stream);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> families;
    std::set<std::string> seen;
    for (const std::string& name : names) {
        const std::string path = dir + "/" + name;
        const bool known =
            std::any_of(m_files.begin(), m_files.end(), [&](const CFileFace& f) { return f.path == path; });
        if (!known) {
            CFtFace* face = Open(path, 0);
            if (!face || face->family.empty()) {
                continue;
            }
            CFileFace file;
            file.path = path;
            file.family = face->family;
            file.bold = (face->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
            file.italic = (face->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
            if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2))) {
                file.weightClass = os2->usWeightClass;
            } else if (file.bold) {
                file.weightClass = 700;
            }
            m_files.push_back(file);
        }
        for (const CFileFace& file : m_files) {
            if (file.path == path && seen.insert(file.family).second) {
                families.push_back(file.family);
            }
        }
    }
    return families;
}

CFtFace* CFtFaceLibrary::Resolve(const std::string& family, int weight, bool italic)
{
    // Among the loaded files of the family: the slant asked for first, then the nearest weight.
    const CFileFace* best = nullptr;
    for (const CFileFace& file : m_files) {
        if (!SameName(file.family, family)) {
            continue;
        }
        if (!best || (file.italic == italic && best->italic != italic) ||
            (file.italic == best->italic &&
             std::abs(file.weightClass - weight) < std::abs(best->weightClass - weight))) {
            best = &file;
        }
    }
    if (best) {
        return Open(best->path, best->index);
    }
    return ResolveFromSystem(family, weight, italic);
}

CFtFace* CFtFaceLibrary::ResolveFromSystem(const std::string& family, int weight, bool italic)
{
    const auto key = std::make_tuple(family, weight, italic);
    if (const auto found = m_systemMatches.find(key); found != m_systemMatches.end()) {
        return found->second;
    }
    if (!m_configTried) {
        m_configTried = true;
        m_config = FcInitLoadConfigAndFonts();
    }
    CFtFace* result = nullptr;
    if (m_config) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(m_config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult outcome = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(m_config, pattern, &outcome)) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                result = Open(reinterpret_cast<const char*>(file), index);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    m_systemMatches.emplace(key, result);
    return result;
}
