#include "views/prompts/MessageBox.h"

#include "platform/MainThread.h"
#include "views/prompts/DarIdadodMessageBox.h"

#include <QApplication>
#include <QEvent>

#include <mutex>

namespace DarIdadod::View {

namespace {

std::mutex sinkLock;  // guards sink: a message may come from any thread
MessageLineSink sink;

bool HasWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// One console line: line breaks and tabs become spaces.
QString OneLine(QString text)
{
    for (QChar& character : text) {
        if (character == u'\n' || character == u'\r' || character == u'\t')
            character = u' ';
    }
    return text.simplified();
}

}  // namespace

int HeadlessMessageAnswer(int style)
{
    switch (style) {
    case CDarIdadodMessageBox::kStyleOkCancel:
        return CDarIdadodMessageBox::kCancel;
    case CDarIdadodMessageBox::kStyleYesNo:
        return CDarIdadodMessageBox::kNo;
    default:
        return CDarIdadodMessageBox::kOk;
    }
}

std::string HeadlessMessageLine(const QString& text, const QString& title)
{
    const QString shownTitle = OneLine(title);
    const QString line = shownTitle.isEmpty() ? OneLine(text) : shownTitle + QStringLiteral(": ") + OneLine(text);
    return "Message: " + line.toStdString();
}

void SetHeadlessMessageSink(MessageLineSink newSink)
{
    std::lock_guard lock(sinkLock);
    sink = std::move(newSink);
}

int ShowMessageBox(QWidget* owner, const QString& text, const QString& title, int style)
{
    if (!HasWidgets()) {
        MessageLineSink target;
        {
            std::lock_guard lock(sinkLock);
            target = sink;
        }
        if (target)
            target(HeadlessMessageLine(text, title));
        return HeadlessMessageAnswer(style);
    }
    if (!Platform::MainThread::IsCurrent()) {
        // Windows live on the main thread; a box nobody could show (the
        // application is ending) is answered as if it had been closed.
        int result = CDarIdadodMessageBox::kClosed;
        if (!Platform::MainThread::Send([&] { result = ShowMessageBox(owner, text, title, style); }))
            return CDarIdadodMessageBox::kClosed;
        return result;
    }
    CDarIdadodMessageBox box(owner, text, title, style);
    return box.exec();
}

int CloseOpenMessageBoxes()
{
    if (!HasWidgets())
        return 0;
    int told = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowTitle() != QLatin1String(CDarIdadodMessageBox::kWindowText))
            continue;
        // Delivered at once, so that each box has its answer before the
        // event loops end.
        QEvent request(CDarIdadodMessageBox::kCloseRequest);
        QCoreApplication::sendEvent(window, &request);
        ++told;
    }
    return told;
}

}  // namespace DarIdadod::View
