/*
 * Loads a language pack file into memory and serves its texts by numeric id. Open reads the file
 * and mounts it briefly under a private resource root to copy texts.qm out. It then loads that
 * copy into a QTranslator. Publish later mounts the same bytes at kPackResourceRoot for the
 * pictures, and Withdraw or the destructor unmounts them.
 */
#include "language/LanguagePack.h"

#include <QByteArray>
#include <QFile>
#include <QResource>
#include <QString>
#include <QTranslator>

#include <atomic>

namespace DarIdadod::Language {

namespace {

// Packs hold a translation and a few pictures; anything far larger is not one.
constexpr qint64 kMaxPackBytes = 64 * 1024 * 1024;

const uchar* Bytes(const QByteArray& data)
{
    return reinterpret_cast<const uchar*>(data.constData());
}

// Each pack is opened under a root of its own, so that reading one never
// shadows the files of the pack in use.
QString ProbeRoot()
{
    // A counter shared by all calls gives each probe its own root, for example /pack-probe-0 and
    // then /pack-probe-1.
    static std::atomic<int> next{0};
    return QStringLiteral("/pack-probe-%1").arg(next++);
}

QByteArray ReadWhole(const std::string& path, std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return {};
    }
    // The size is checked before readAll, so an oversized file is never loaded; the empty return
    // tells Open that the read failed.
    if (file.size() > kMaxPackBytes) {
        error = "larger than a language pack can be";
        return {};
    }
    QByteArray data = file.readAll();
    if (data.isEmpty())
        error = "empty file";
    return data;
}

}  // namespace

struct CLanguagePack::Impl {
    // Qt registers these bytes in place, so they must stay alive and unchanged while they are
    // registered at either root.
    QByteArray resourceData;
    QByteArray translationData;  // QTranslator reads it in place
    QTranslator translator;
    bool published = false;
};

std::unique_ptr<CLanguagePack> CLanguagePack::Open(const std::string& path, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->resourceData = ReadWhole(path, error);
    if (impl->resourceData.isEmpty())
        return nullptr;
    const QString root = ProbeRoot();
    if (!QResource::registerResource(Bytes(impl->resourceData), root)) {
        error = "not a language pack (no Qt resource data)";
        return nullptr;
    }
    QFile translation(QStringLiteral(":") + root + QStringLiteral("/texts.qm"));
    if (translation.open(QIODevice::ReadOnly))
        impl->translationData = translation.readAll();
    translation.close();
    // The probe root is dropped right after the copy; from then on the translator reads only
    // translationData.
    QResource::unregisterResource(Bytes(impl->resourceData), root);
    if (impl->translationData.isEmpty()) {
        error = "the pack has no texts.qm";
        return nullptr;
    }
    if (!impl->translator.load(Bytes(impl->translationData), static_cast<int>(impl->translationData.size()))) {
        error = "texts.qm is not a translation file";
        return nullptr;
    }
    return std::make_unique<CLanguagePack>(std::move(impl));
}

CLanguagePack::CLanguagePack(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl))
{
}

CLanguagePack::~CLanguagePack()
{
    // Unmounts the pictures before Impl and its resourceData are freed.
    Withdraw();
}

std::string CLanguagePack::Text(int id) const
{
    // Translations are keyed by the id in decimal with no context, so id 219 is looked up as
    // "219".
    const QByteArray key = QByteArray::number(id);
    return impl_->translator.translate(nullptr, key.constData()).toStdString();
}

bool CLanguagePack::Publish()
{
    // Registering only when the pack is not yet published keeps repeated Publish calls from
    // mounting the same data twice.
    if (!impl_->published)
        impl_->published = QResource::registerResource(Bytes(impl_->resourceData), QString::fromLatin1(kPackResourceRoot));
    return impl_->published;
}

void CLanguagePack::Withdraw()
{
    if (!impl_->published)
        return;
    QResource::unregisterResource(Bytes(impl_->resourceData), QString::fromLatin1(kPackResourceRoot));
    impl_->published = false;
}

}  // namespace DarIdadod::Language
