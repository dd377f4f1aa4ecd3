/*
 * Keeps settings in an INI-style text, found in a file beside the program, in a per-user file, or
 * only in memory. A lookup refreshes the text through Reload when the file's stamp has changed,
 * then answers from an index of lower-cased names that BuildIndex makes from ParseLine's results.
 * A write goes by the text instead: WithValue edits one line and leaves the rest byte for byte,
 * and the result replaces the file in one step. Text, stamp and index are shared state, so
 * whatever changes the text must also clear m_indexed. The free functions at the end do the same
 * work on one process-wide profile.
 */
#include "platform/profile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The blanks the classic calls trim (isspace in the C locale; a line feed never reaches here).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text and must not outlive it. A text of nothing but
// blanks gives an empty view, since the second loop stops at begin.
std::string_view Trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Names compare case-insensitively in ASCII only; other bytes must match exactly.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// A value read back loses one matching pair of surrounding quotes.
std::string_view Unquote(std::string_view value)
{
    // The size test keeps a lone quote from counting as both ends. Only one pair goes, so ""a""
    // yields "a" with its inner quotes kept, which Encode relies on.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Quotes a value only when reading it back would otherwise trim or unquote it.
std::string Encode(const std::string& value)
{
    const bool blankEdge = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    // Must match the test in Unquote. A value that is itself "a" in quotes is stored with a second
    // pair around it, and reading takes off just that outer pair.
    const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    if (blankEdge || quoted) {
        return "\"" + value + "\"";
    }
    return value;
}

// Other covers blank lines, comments and anything without an '='; such lines are skipped by
// readers and carried over unchanged by writes.
enum class LineKind { Other, Section, Key };

// Offsets count from the start of the whole text, not of the line, so WithValue can cut the text
// with them directly. The name is a view into that text and is valid only while the text is
// unchanged.
struct CIniLine {
    std::size_t contentEnd = 0;  // before the line end
    std::size_t next = 0;        // start of the next line
    LineKind kind = LineKind::Other;
    std::string_view name;        // trimmed section name or key
    std::size_t valueStart = 0;   // key lines: first byte of the value, blanks skipped
    std::size_t afterEquals = 0;  // key lines: just after the '='
};

// Reads the one line that begins at start. For "  key = value" with CR LF at offset 0, contentEnd
// is 13, next is 15, afterEquals is 7 and valueStart is 8. With start inside the text, next lies
// beyond it, so a caller that loops on next comes to an end.
CIniLine ParseLine(const std::string& text, std::size_t start)
{
    CIniLine line;
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
        // A last line without a line end is the one case where next equals contentEnd; WithValue
        // uses this to tell that a line end has to be added first.
        line.contentEnd = text.size();
        line.next = text.size();
    } else {
        line.contentEnd = (lf > start && text[lf - 1] == '\r') ? lf - 1 : lf;
        line.next = lf + 1;
    }
    const std::string_view content(text.data() + start, line.contentEnd - start);
    std::size_t first = 0;
    while (first < content.size() && IsBlank(content[first])) {
        ++first;
    }
    if (first == content.size() || content[first] == ';') {
        return line;
    }
    // A '[' without a closing ']' does not make a section; the line goes on to the '=' test and
    // may still count as a key. Text after the ']' is ignored.
    if (content[first] == '[') {
        const std::size_t close = content.find(']', first + 1);
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(content.substr(first + 1, close - first - 1));
            return line;
        }
    }
    const std::size_t equals = content.find('=', first);
    if (equals == std::string_view::npos) {
        return line;
    }
    line.kind = LineKind::Key;
    line.name = Trim(content.substr(first, equals - first));
    std::size_t value = equals + 1;
    // Stops at the end of the content, so a key with nothing but blanks after '=' gets valueStart
    // equal to contentEnd and an empty value.
    while (value < content.size() && IsBlank(content[value])) {
        ++value;
    }
    line.valueStart = start + value;
    line.afterEquals = start + equals + 1;
    return line;
}

// Trims before unquoting, so blanks outside the quotes go and those inside stay.
std::string_view ValueOf(const std::string& text, const CIniLine& line)
{
    return Unquote(Trim(std::string_view(text).substr(line.valueStart, line.contentEnd - line.valueStart)));
}

// New lines follow the file: CR LF if it has any, else LF if it has any line end, CR LF otherwise.
std::string LineEndOf(const std::string& text)
{
    if (text.find("\r\n") != std::string::npos) {
        return "\r\n";
    }
    return text.find('\n') != std::string::npos ? "\n" : "\r\n";
}

// The text with the value set: the key's own line changed, or the key added after the last key of
// the first matching section, or the section added at the end.
std::string WithValue(const std::string& text, std::string_view section, std::string_view key, const std::string& value)
{
    const std::string eol = LineEndOf(text);
    const std::string wantedSection = Lower(section);
    const std::string wantedKey = Lower(key);
    bool inSection = false;
    bool insertNeedsEol = false;
    std::size_t insertAt = std::string::npos;
    for (std::size_t start = 0; start < text.size();) {
        const CIniLine line = ParseLine(text, start);
        if (line.kind == LineKind::Section) {
            // Only the first section of a name counts, as in BuildIndex, so the search ends at the
            // next header even if that repeats the name.
            if (inSection) {
                break;
            }
            if (Lower(line.name) == wantedSection) {
                inSection = true;
                // Until a key turns up, the place for a new one is right below the header. Each
                // key met moves it on, so blank lines and comments after the last key stay below
                // the new one: adding y=2 to section A of "[A] x=1, blank line, [B]" puts it
                // directly under x=1.
                insertAt = line.next;
                insertNeedsEol = line.next == line.contentEnd;
            }
        } else if (inSection && line.kind == LineKind::Key) {
            if (Lower(line.name) == wantedKey) {
                // The blanks after '=' stay before a value; with no value they would only trail (and
                // a trailing CR would turn the line end into another one).
                const std::string encoded = Encode(value);
                // Everything up to the value is kept, so "x = 1" set to 2 becomes "x = 2", and set
                // to nothing becomes "x =". Blanks after the old value are dropped.
                const std::size_t from = encoded.empty() ? line.afterEquals : line.valueStart;
                return text.substr(0, from) + encoded + text.substr(line.contentEnd);
            }
            insertAt = line.next;
            insertNeedsEol = line.next == line.contentEnd;
        }
        start = line.next;
    }
    const std::string keyLine = std::string(key) + "=" + Encode(value) + eol;
    if (inSection) {
        return text.substr(0, insertAt) + (insertNeedsEol ? eol : std::string()) + keyLine + text.substr(insertAt);
    }
    std::string result = text;
    if (!result.empty() && result.back() != '\n') {
        result += eol;
    }
    return result + "[" + std::string(section) + "]" + eol + keyLine;
}

// Names and values that would not read back as written (a line break, a key that reads as a
// section or comment, an '=' in a key, a ']' in a section name) are refused.
bool CanWrite(std::string_view section, std::string_view key, const std::string& value)
{
    if (section.find_first_of("\r\n]") != std::string_view::npos) {
        return false;
    }
    if (key.find_first_of("\r\n=") != std::string_view::npos) {
        return false;
    }
    // Callers pass trimmed names, so front() is the first character ParseLine would judge the line
    // by.
    if (!key.empty() && (key.front() == '[' || key.front() == ';')) {
        return false;
    }
    return value.find_first_of("\r\n") == std::string::npos;
}

// An empty folder gives the bare name, which is then relative to the current directory.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Tries XDG_CONFIG_HOME, then HOME, then the user database; a variable set to an empty text counts
// as unset. An empty result means no place was found, and the profile then has no per-user file.
std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::string(home) + "/.config";
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // found->pw_dir points into the local buffer, so it is copied into a string before returning.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return std::string(found->pw_dir) + "/.config";
    }
    return std::string();
}

bool FolderIsWritable(const std::string& folder) { return access(folder.c_str(), W_OK) == 0; }

bool IsFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Creates the folder and its missing parents, private to the user as config folders should be.
bool MakeFolders(const std::string& folder)
{
    // The search starts at 1 so that the leading slash of an absolute path is not taken for a
    // folder of its own: "/a/b" makes "/a", then "/a/b". The last round has no slash left and
    // takes the whole path.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST also comes back when a plain file has the name, so only this check shows that the
    // path is really a folder.
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
// what has been done.
bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so that a reader
// (or a crash) sees either the old file or the new one, never a part of either.
bool ReplaceFileAtomically(const std::string& target, const std::string& bytes)
{
    // A settings file that is a link is replaced where it really lies, and the link stays.
    std::string path = target;
    // realpath gives null for a target that does not exist yet; the path is then used as given.
    // Its result is malloc'ed and must be freed.
    if (char* real = realpath(target.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The temporary file has to be in the target's own folder because rename does not work
        // across file systems. Process id and counter keep names apart between processes and
        // calls, and O_EXCL turns a name left over from earlier into another attempt.
        temp = folder + "." + base + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    // The new file would otherwise have default permissions, so those of the file it replaces are
    // carried over.
    struct stat old {};
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        fchmod(fd, old.st_mode & 07777);
    }
    // The bytes are flushed to disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    // close stands first so that it runs even after a failed write, and its own failure counts
    // too.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename is an entry in the folder, so the folder is flushed as well. The result is
    // ignored, as the new file is already in place.
    const std::string dirPath = folder.empty() ? std::string(".") : folder;
    const int dir = open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

}  // namespace

CProfile::CProfile(std::string path) : m_shippedPath(std::move(path)), m_inMemory(false) {}

CProfile CProfile::ForExecutableDir(const std::string& exeDir, const std::string& fileName)
{
    return ForExecutableDir(exeDir, fileName, &FolderIsWritable);
}

// The folder is tested rather than the file, because saving creates a temporary file there and
// renames it. If it is not writable, m_userPath is set and receives all writes, while the shipped
// file still supplies the settings until the user file exists.
CProfile CProfile::ForExecutableDir(const std::string& exeDir, const std::string& fileName, WritableCheck isWritable)
{
    CProfile profile(JoinPath(exeDir, fileName));
    if (isWritable == nullptr) {
        isWritable = &FolderIsWritable;
    }
    if (!isWritable(exeDir.empty() ? std::string(".") : exeDir)) {
        const std::string home = ConfigHome();
        if (!home.empty()) {
            profile.m_userPath = JoinPath(JoinPath(home, "tolvane"), fileName);
        }
    }
    return profile;
}

CProfile CProfile::FromText(std::string text)
{
    CProfile profile;
    profile.m_text = std::move(text);
    profile.m_loaded = true;
    return profile;
}

// Decided anew on each call, since the user file may appear at any time, for instance by this
// profile's first write.
const std::string& CProfile::ReadPath() const
{
    if (!m_inMemory) {
        m_readPath = (!m_userPath.empty() && IsFile(m_userPath)) ? m_userPath : m_shippedPath;
    }
    return m_readPath;
}

const std::string& CProfile::WritePath() const { return m_userPath.empty() ? m_shippedPath : m_userPath; }

std::string CProfile::Text() const
{
    Reload();
    return m_text;
}

// Device and inode are part of the stamp because a file replaced by rename can keep its size and
// even its time. error gets 0 only for a regular file; anything else that exists gives EISDIR, so
// Reload does not try to read it.
CProfile::CFileStamp CProfile::StampOf(const std::string& path, int* error)
{
    CFileStamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        *error = errno;
        return stamp;
    }
    *error = S_ISREG(info.st_mode) ? 0 : EISDIR;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.mtimeNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

// Brings m_text up to date at the cost of one or two stat calls when nothing changed. While
// m_batches is above zero, a text once loaded is kept without looking at the file, so a batch sees
// one consistent state. It is const because lookups call it; the members it changes are a cache.
void CProfile::Reload() const
{
    if (m_inMemory || (m_loaded && m_batches > 0)) {
        return;
    }
    const std::string& path = ReadPath();
    int error = 0;
    const CFileStamp stamp = StampOf(path, &error);
    if (m_loaded && stamp == m_stamp) {
        return;
    }
    m_text.clear();
    m_indexed = false;
    m_readFailed = false;
    // The stamp was taken before the file is opened, so a change made while reading differs from
    // it and is picked up by the next call.
    m_stamp = stamp;
    m_loaded = true;
    // A file that is plainly missing counts as an empty profile, and a write may create it.
    if (!stamp.exists) {
        // A file we cannot even look at is not known to be missing: keep it safe from writes.
        m_readFailed = error != ENOENT && error != ENOTDIR;
        return;
    }
    if (error != 0) {
        m_readFailed = true;
        return;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_readFailed = true;
        return;
    }
    m_text.reserve(static_cast<std::size_t>(stamp.size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A partial text is thrown away, so lookups never answer from half a file, and
        // m_readFailed blocks writes.
        if (got < 0) {
            m_readFailed = true;
            m_text.clear();
            break;
        }
        if (got == 0) {
            break;
        }
        m_text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
}

// Keys above the first section header are skipped, as section is still null there; so are those of
// a repeated section. try_emplace keeps the first of two equal keys, the same one WithValue would
// change.
void CProfile::BuildIndex() const
{
    m_index.clear();
    std::unordered_map<std::string, std::string>* section = nullptr;
    for (std::size_t start = 0; start < m_text.size();) {
        const CIniLine line = ParseLine(m_text, start);
        if (line.kind == LineKind::Section) {
            // Only the first section of a name is ever looked at.
            auto [it, inserted] = m_index.try_emplace(Lower(line.name));
            section = inserted ? &it->second : nullptr;
        } else if (line.kind == LineKind::Key && section != nullptr) {
            section->try_emplace(Lower(line.name), ValueOf(m_text, line));
        }
        start = line.next;
    }
    m_indexed = true;
}

std::string CProfile::GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) const
{
    Reload();
    if (!m_indexed) {
        BuildIndex();
    }
    const auto sectionIt = m_index.find(Lower(Trim(section)));
    if (sectionIt == m_index.end()) {
        return defaultValue;
    }
    const auto keyIt = sectionIt->second.find(Lower(Trim(key)));
    // The default stands in only for a missing key; a key present with an empty value returns the
    // empty text.
    return keyIt == sectionIt->second.end() ? defaultValue : keyIt->second;
}

// Keys arrive in lower case and in no particular order. visit must not cause this profile to be
// indexed again, since BuildIndex clears the map this loop walks.
void CProfile::ForEachKey(const std::string& section,
                          const std::function<void(const std::string& key, const std::string& value)>& visit) const
{
    Reload();
    if (!m_indexed) {
        BuildIndex();
    }
    const auto sectionIt = m_index.find(Lower(Trim(section)));
    if (sectionIt == m_index.end()) {
        return;
    }
    for (const auto& [key, value] : sectionIt->second) {
        visit(key, value);
    }
}

// Reads leading digits and ignores the rest: "12abc" gives 12 and "abc" gives 0. The default is
// used only when the value is missing or empty.
int CProfile::GetProfileInt(const std::string& section, const std::string& key, int defaultValue) const
{
    const std::string value = GetProfileString(section, key);
    if (value.empty()) {
        return defaultValue;
    }
    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    // Out-of-range numbers stop at the nearest representable value rather than wrapping.
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + (value[i] - '0');
        // The limit is one above INT_MAX so that the smallest int survives: "-2147483648" reaches
        // 2147483648 and is negated to INT_MIN. Without a minus sign the check below brings it
        // down to INT_MAX. Capping in every round also keeps a long row of digits from overflowing
        // number.
        if (number > static_cast<long long>(INT_MAX) + 1) {
            number = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        number = -number;
    }
    if (number > INT_MAX) {
        number = INT_MAX;
    }
    return static_cast<int>(number);
}

// Returns true when the value is stored or was already there. Disk comes before memory, so after a
// failed write m_text still holds the old settings.
bool CProfile::WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    if (!CanWrite(sectionName, keyName, value)) {
        return false;
    }
    // Starts from the file's present content, so changes made by others since the last read are
    // kept, except within a batch.
    Reload();
    // Writing now would replace a file whose content is unknown with one that holds just this key.
    if (m_readFailed) {
        return false;
    }
    std::string updated = WithValue(m_text, sectionName, keyName, value);
    // No file is touched when nothing changes, so setting a shipped value to itself creates no
    // user file. Any real change saves the whole text, shipped settings included, to the write
    // path.
    if (updated == m_text) {
        return true;
    }
    if (!m_inMemory) {
        const std::string& target = WritePath();
        if (!m_userPath.empty()) {
            const std::size_t slash = target.rfind('/');
            if (slash != std::string::npos && slash > 0 && !MakeFolders(target.substr(0, slash))) {
                return false;
            }
        }
        if (!ReplaceFileAtomically(target, updated)) {
            return false;
        }
    }
    m_text = std::move(updated);
    m_indexed = false;
    if (!m_inMemory) {
        // The stamp of what we wrote, so the next read does not read it again.
        int error = 0;
        // ReadPath picks this same file from now on, as the user file, where one is used, now
        // exists.
        m_stamp = StampOf(WritePath(), &error);
        m_loaded = true;
    }
    return true;
}

bool CProfile::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    return WriteProfileString(section, key, std::to_string(value));
}

// Created on first use and alive until the process ends. SetAppProfile assigns into this same
// object, so references handed out earlier stay valid but see the new settings.
CProfile& AppProfile()
{
    static CProfile profile;
    return profile;
}

void SetAppProfile(CProfile profile) { AppProfile() = std::move(profile); }

std::string GetProfileString(const std::string& section, const std::string& key, const std::string& defaultValue)
{
    return AppProfile().GetProfileString(section, key, defaultValue);
}

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue)
{
    return AppProfile().GetProfileInt(section, key, defaultValue);
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    return AppProfile().WriteProfileString(section, key, value);
}

bool WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    return AppProfile().WriteProfileInt(section, key, value);
}
