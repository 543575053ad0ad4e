#include "views/framework/VCEdit.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace DarIdadod::View {

namespace {

bool IsEditingKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
    // They type nothing; the edit hands them on to the window, which may
    // close or refuse them as it does for any other control.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

bool IsShortcut(const QKeyEvent& event)
{
    for (const auto standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll,
                                QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(standard)) {
            return true;
        }
    }
    return false;
}

bool IsDigitKey(const QKeyEvent& event)
{
    // The digit row and the keypad both type ASCII digits.
    const QString text = event.text();
    return event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9 && text.size() == 1 && text[0] >= u'0'
           && text[0] <= u'9';
}

}  // namespace

CVCEdit::CVCEdit(QWidget* parent)
    : QLineEdit(parent),
      digits_(std::make_unique<QRegularExpressionValidator>(QRegularExpression(QStringLiteral("[0-9]*"))))
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CVCEdit::~CVCEdit()
{
    setValidator(nullptr);
}

void CVCEdit::SetDigitsOnly(bool digitsOnly)
{
    digitsOnly_ = digitsOnly;
    // The validator keeps pasted, dropped and composed text to digits too.
    setValidator(digitsOnly ? digits_.get() : nullptr);
    setInputMethodHints(digitsOnly ? Qt::ImhDigitsOnly : Qt::ImhNone);
}

void CVCEdit::SetMasked(bool masked)
{
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void CVCEdit::keyPressEvent(QKeyEvent* event)
{
    if (digitsOnly_ && !IsEditingKey(event->key()) && !IsDigitKey(*event) && !IsShortcut(*event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace DarIdadod::View
