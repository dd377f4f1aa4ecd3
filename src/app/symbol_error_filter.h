#pragma once

#include "platform/messages.h"

// While it lives, the "Symbol Error" boxes of a layout are not shown; every other message goes on to
// the sink that was in place. Inactive, it changes nothing.
class CSymbolErrorFilter : public CMessageSink {
public:
    explicit CSymbolErrorFilter(bool active);
    ~CSymbolErrorFilter() override;
    CSymbolErrorFilter(const CSymbolErrorFilter&) = delete;
    CSymbolErrorFilter& operator=(const CSymbolErrorFilter&) = delete;

    void Show(const CMessage& message) override;

private:
    bool m_active;
    CMessageSink* m_previous = nullptr;
};
