/*
 * Sends every message box through a handler kept in a function-local static; SetMessageHandler
 * swaps it and returns the old one.
 */
#include "ui/message.h"

namespace zr::ui
{

namespace
{

QMessageBox::StandardButton ShowModal(QWidget* parent, const Message& message)
{
    QMessageBox box(message.icon, message.caption, message.text, message.buttons, parent);
    // exec returns the clicked standard button as an int, cast back.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

MessageHandler& BoxHandler()
{
    static MessageHandler handler = ShowModal;
    return handler;
}

} // namespace

QMessageBox::StandardButton ShowMessage(QWidget* parent, const Message& message)
{
    return BoxHandler()(parent, message);
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    MessageHandler previous = std::move(BoxHandler());
    BoxHandler() = std::move(handler);
    return previous;
}

} // namespace zr::ui
