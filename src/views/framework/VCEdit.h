#pragma once

// An edit box for one line, its text vertically centred, with an optional
// digits-only mode (only digits reach the text, typed or pasted; the editing
// keys and the usual shortcuts still work; Escape and Enter reach the
// window), a masked mode for codes, a length limit and a cue text shown
// while it is empty.

#include <QLineEdit>
#include <QString>

#include <memory>

class QRegularExpressionValidator;

namespace DarIdadod::View {

class CVCEdit : public QLineEdit {
public:
    explicit CVCEdit(QWidget* parent = nullptr);
    ~CVCEdit() override;

    void SetDigitsOnly(bool digitsOnly);
    bool IsDigitsOnly() const { return digitsOnly_; }
    // Characters shown as dots.
    void SetMasked(bool masked);
    void SetCueText(const QString& cue) { setPlaceholderText(cue); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool digitsOnly_ = false;
    std::unique_ptr<QRegularExpressionValidator> digits_;
};

}  // namespace DarIdadod::View
