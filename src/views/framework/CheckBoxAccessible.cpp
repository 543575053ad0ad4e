/*
 * Tells Qt's accessibility layer how to describe CImageCheckBox widgets. Install registers a
 * factory once, the factory wraps each image check box in a CCheckBoxAccessible, and its overrides
 * report role, checked state, name and a toggle action taken from the box itself.
 */
#include "views/framework/CheckBoxAccessible.h"

#include "views/framework/ImageCheckBox.h"
#include "views/framework/ImageRadioButton.h"

namespace DarIdadod::View {

namespace {

// Our controls add no meta-object of their own, so Qt asks with its base
// class names; the cast decides.
QAccessibleInterface* Describe(const QString& /*className*/, QObject* object)
{
    if (auto* box = dynamic_cast<CImageCheckBox*>(object)) {
        return new CCheckBoxAccessible(*box);  // Qt's accessibility cache owns interfaces
    }
    // Any other object gets null, leaving Qt to describe it in its own way.
    return nullptr;
}

}  // namespace

CCheckBoxAccessible::CCheckBoxAccessible(CImageCheckBox& box) : QAccessibleWidget(&box, QAccessible::CheckBox)
{
}

void CCheckBoxAccessible::Install()
{
    // A function-local static runs the lambda once per process, so repeated Install calls register
    // the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(&Describe);
        return true;
    }();
    (void)installed;
}

CImageCheckBox& CCheckBoxAccessible::Box() const
{
    return *static_cast<CImageCheckBox*>(widget());
}

QAccessible::Role CCheckBoxAccessible::role() const
{
    return Box().objectName() == QLatin1String(CImageRadioButton::kOptionWindowName) ? QAccessible::RadioButton
                                                                                      : QAccessible::CheckBox;
}

QAccessible::State CCheckBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = Box().IsChecked();
    return state;
}

QString CCheckBoxAccessible::text(QAccessible::Text kind) const
{
    // An explicit accessible name wins; without one, the box's label serves as its name.
    if (kind == QAccessible::Name && Box().accessibleName().isEmpty()) {
        return Box().Label();
    }
    return QAccessibleWidget::text(kind);
}

QStringList CCheckBoxAccessible::actionNames() const
{
    return QAccessibleWidget::actionNames() << toggleAction();
}

void CCheckBoxAccessible::doAction(const QString& actionName)
{
    // Both actions click the box, so the same handlers run as for a user's click.
    if (actionName == toggleAction() || actionName == pressAction()) {
        Box().Click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

}  // namespace DarIdadod::View
