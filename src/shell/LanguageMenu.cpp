#include "shell/LanguageMenu.h"

#include "language/LanguageResources.h"

#include <QAction>
#include <QMenu>

namespace DarIdadod::Shell {

std::unique_ptr<QMenu> BuildLanguageMenu(const Language::CLanguageResources& languages, const QString& title)
{
    const std::vector<Language::LanguageRecord> records = languages.Records();
    if (records.empty())
        return nullptr;
    // The menu is built afresh each time it opens, so the check marks need
    // no group to stay exclusive.
    auto menu = std::make_unique<QMenu>(title);
    const Language::LanguageRecord* current = languages.CurrentRecord();
    for (const Language::LanguageRecord& record : records) {
        QAction* item = menu->addAction(QString::fromStdString(record.displayName));
        item->setData(record.commandId);
        item->setCheckable(true);
        item->setChecked(current != nullptr && current->commandId == record.commandId);
    }
    return menu;
}

}  // namespace DarIdadod::Shell
