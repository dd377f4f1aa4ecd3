/*
 * Installs itself as the message sink while active and puts the former one back when destroyed, so
 * nested filters must end in reverse order.
 */
#include "app/symbol_error_filter.h"

namespace {
constexpr const char* SYMBOL_ERROR_CAPTION = "Symbol Error";
}  // namespace

CSymbolErrorFilter::CSymbolErrorFilter(bool active) : m_active(active)
{
    if (m_active) {
        m_previous = SetMessageSink(this);
    }
}

CSymbolErrorFilter::~CSymbolErrorFilter()
{
    if (m_active) {
        SetMessageSink(m_previous);
    }
}

void CSymbolErrorFilter::Show(const CMessage& message)
{
    if (message.caption == SYMBOL_ERROR_CAPTION) {
        return;
    }
    // With no earlier sink, messages go to standard error.
    if (m_previous) {
        m_previous->Show(message);
    } else {
        CStderrMessageSink().Show(message);
    }
}
