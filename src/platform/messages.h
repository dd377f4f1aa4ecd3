#pragma once

#include <string>
#include <vector>

// What the user is told goes through here: a modal box in the program, standard error from the
// command line, a list in tests.
enum class MessageIcon { None, Information, Warning, Error };

struct CMessage {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
};

class CMessageSink {
public:
    virtual ~CMessageSink() = default;
    virtual void Show(const CMessage& message) = 0;
};

inline constexpr const char* APP_CAPTION = "TLV32";

// Shows a message with an OK button through the installed sink.
void ShowMessage(const std::string& text, const std::string& caption = APP_CAPTION,
                 MessageIcon icon = MessageIcon::None);

// Installs a sink for the process and returns the previous one; nullptr restores standard error.
CMessageSink* SetMessageSink(CMessageSink* sink);

class CStderrMessageSink : public CMessageSink {
public:
    void Show(const CMessage& message) override;
};

// Keeps every message for tests and for callers that show them later.
class CCapturingMessageSink : public CMessageSink {
public:
    void Show(const CMessage& message) override { m_messages.push_back(message); }
    const std::vector<CMessage>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    std::vector<CMessage> m_messages;
};

// Installs a sink for the life of a scope.
class CScopedMessageSink {
public:
    explicit CScopedMessageSink(CMessageSink* sink) : m_previous(SetMessageSink(sink)) {}
    ~CScopedMessageSink() { SetMessageSink(m_previous); }
    CScopedMessageSink(const CScopedMessageSink&) = delete;
    CScopedMessageSink& operator=(const CScopedMessageSink&) = delete;

private:
    CMessageSink* m_previous;
};
