/*
 * Passes each message to one process-wide sink, standard error until SetMessageSink replaces it.
 */
#include "platform/messages.h"

#include <cstdio>

namespace {
CStderrMessageSink g_stderrSink;
CMessageSink* g_sink = &g_stderrSink;
}  // namespace

void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    g_sink->Show(CMessage{text, caption, icon});
}

CMessageSink* SetMessageSink(CMessageSink* sink)
{
    CMessageSink* previous = g_sink;
    // g_sink is thus never null; the sink isn't owned, so it must outlive its installation.
    g_sink = sink ? sink : &g_stderrSink;
    return previous;
}

void CStderrMessageSink::Show(const CMessage& message)
{
    std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
}
