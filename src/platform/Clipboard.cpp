#include "platform/Clipboard.h"

#include "platform/InputBackend.h"
#include "platform/MainThread.h"
#include "platform/Text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace DarIdadod::Platform::Clipboard {

namespace {

// A QCoreApplication (the headless companion) has no clipboard at all.
bool HasClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// On the main thread.
bool SetOnMainThread(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // Read back from our own copy: the platform may have refused ownership.
    return clipboard->text() == text;
}

}  // namespace

bool SetText(std::string_view text)
{
    const std::u16string wide = Utf8ToUtf16(text);
    if (InputBackend().TakeClipboardText(Utf16ToUtf8(wide)))
        return true;
    // Decided here, so that a headless paste never waits for the main thread.
    if (!HasClipboard())
        return false;
    const QString qtext = QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
    bool set = false;
    if (!MainThread::Send([&] { set = SetOnMainThread(qtext); }))
        return false;
    return set;
}

}  // namespace DarIdadod::Platform::Clipboard
