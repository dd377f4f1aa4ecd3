#pragma once

#include <functional>
#include <string>
#include <unordered_map>

// The settings file: classic private-profile semantics over one INI file. Sections and keys match
// case-insensitively, the first match wins, values are trimmed; a write touches only its own line
// (or adds the key or section) and keeps every other byte, and replaces the file atomically.
class CProfile {
public:
    // An empty profile with no file: every read gives its default, writes are kept in memory.
    CProfile() = default;
    // The settings file at this path; a missing file reads as empty and is created by the first write.
    explicit CProfile(std::string path);
    // The settings file beside the executable in exeDir. When that folder is not writable, writes go
    // to a per-user copy under $XDG_CONFIG_HOME/tolvane/ (made from the shipped file on the first
    // write), and reads come from that copy once it exists.
    static CProfile ForExecutableDir(const std::string& exeDir, const std::string& fileName = "TLV32.INI");
    // The same with the writability test supplied (the default asks access(W_OK), which a
    // privileged user always passes).
    using WritableCheck = bool (*)(const std::string& folder);
    static CProfile ForExecutableDir(const std::string& exeDir, const std::string& fileName, WritableCheck isWritable);
    // A profile over INI text held in memory (tests, tools).
    static CProfile FromText(std::string text);

    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue = std::string()) const;
    int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const;
    // Every key of the section, lower-cased, with its value as GetProfileString gives it, in no set order:
    // for readers of whole sections, which would otherwise ask for each key they might find.
    void ForEachKey(const std::string& section,
                    const std::function<void(const std::string& key, const std::string& value)>& visit) const;
    // False when the file could not be written; the file on disk is then unchanged.
    bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);

    // The file reads come from, and the one writes go to.
    const std::string& ReadPath() const;
    const std::string& WritePath() const;
    // The whole text as it stands (in memory or on disk).
    std::string Text() const;

    // While one lives, reads take the file as last seen instead of looking at it again before each
    // key: for readers of many keys at once (the symbol dictionary reads hundreds).
    class CReadBatch {
    public:
        explicit CReadBatch(const CProfile& profile) : m_profile(profile) { ++m_profile.m_batches; }
        ~CReadBatch() { --m_profile.m_batches; }
        CReadBatch(const CReadBatch&) = delete;
        CReadBatch& operator=(const CReadBatch&) = delete;

    private:
        const CProfile& m_profile;
    };

private:
    // What identifies one version of the file on disk: a change of any field means read it again.
    struct CFileStamp {
        bool exists = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = -1;
        long long mtimeNs = 0;
        bool operator==(const CFileStamp&) const = default;
    };
    // First section of each lower-cased name -> first key of each lower-cased name -> value as read.
    using CSectionIndex = std::unordered_map<std::string, std::unordered_map<std::string, std::string>>;

    static CFileStamp StampOf(const std::string& path, int* error);
    void Reload() const;
    void BuildIndex() const;

    std::string m_shippedPath;
    std::string m_userPath;  // empty when the shipped file is written in place
    bool m_inMemory = true;
    mutable std::string m_text;
    mutable bool m_loaded = false;
    mutable bool m_readFailed = false;  // the file exists but could not be read: never overwrite it
    mutable CFileStamp m_stamp;
    mutable std::string m_readPath;
    mutable CSectionIndex m_index;
    mutable bool m_indexed = false;
    mutable int m_batches = 0;
};

// The program's settings file, set once at start-up.
CProfile& AppProfile();
void SetAppProfile(CProfile profile);

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue = std::string());
int GetProfileInt(const std::string& section, const std::string& key, int defaultValue);
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value);
bool WriteProfileInt(const std::string& section, const std::string& key, int value);
