#pragma once

// What assistive tools learn about an image check box: a check box (a radio
// button when it is an option of a radio group) named by its label, with its
// checked state and a toggle action that clicks it the way the user would.

#include <QAccessibleWidget>

namespace DarIdadod::View {

class CImageCheckBox;

class CCheckBoxAccessible : public QAccessibleWidget {
public:
    explicit CCheckBoxAccessible(CImageCheckBox& box);

    // Makes Qt describe every image check box through this class (once).
    static void Install();

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    CImageCheckBox& Box() const;
};

}  // namespace DarIdadod::View
