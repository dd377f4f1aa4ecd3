#pragma once

#include "platform/messages.h"

// Messages as modal boxes with an OK button over the main window.
class CMessageBoxSink : public CMessageSink {
public:
    void Show(const CMessage& message) override;
};
