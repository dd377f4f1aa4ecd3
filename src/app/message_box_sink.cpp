#include "app/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>

#include "app/tolvane_app.h"

namespace {

// File names arrive as UTF-8; text quoted from a score is 8-bit, each byte its Latin-1 character.
QString Decode(const std::string& text)
{
    if (QUtf8StringView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8()) {
        return QString::fromStdString(text);
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void CMessageBoxSink::Show(const CMessage& message)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (message.icon) {
        case MessageIcon::Information:
            icon = QMessageBox::Information;
            break;
        case MessageIcon::Warning:
            icon = QMessageBox::Warning;
            break;
        case MessageIcon::Error:
            icon = QMessageBox::Critical;
            break;
        case MessageIcon::None:
            break;
    }
    // A box without a caption of its own carries the program's name, so it does not show as untitled.
    const QString caption = message.caption.empty() ? QString::fromLatin1(APP_TITLE) : Decode(message.caption);
    QMessageBox box(icon, caption, Decode(message.text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
