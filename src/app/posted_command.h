#pragma once

#include <QEvent>

#include "app/app_ids.h"

// A command or notification posted to a window, carried out when the event loop reaches it.
class CPostedCommand : public QEvent {
public:
    explicit CPostedCommand(int id) : QEvent(static_cast<QEvent::Type>(WM_POSTED_COMMAND)), m_id(id) {}
    int Id() const { return m_id; }

private:
    int m_id;
};

// A private message with one parameter (player progress, end, apply typed scale).
class CPrivateMessage : public QEvent {
public:
    CPrivateMessage(int message, unsigned long long param = 0)
        : QEvent(static_cast<QEvent::Type>(message)), m_param(param)
    {
    }
    unsigned long long Param() const { return m_param; }

private:
    unsigned long long m_param;
};
