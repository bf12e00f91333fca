#include "platform/qt/picture_store.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace rv::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool IsDoubleDensity(const QString& path) { return QFileInfo(path).completeBaseName().endsWith(QLatin1String("@2x")); }

qint64 Bytes(const QPixmap& p) { return p.isNull() ? 0 : qint64(p.width()) * p.height() * p.depth() / 8; }

}  // namespace

PictureStore::PictureStore(const AssetLocator& locator) : locator_(locator) {
    // Only the names: nothing is decoded until a window asks.
    QDirIterator it(QStringLiteral(":/el"), QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsDoubleDensity(path)) continue;
        const QFileInfo info(path);
        elementFiles_.insert(info.completeBaseName(), path);
        elementFiles_.insert(info.fileName(), path);
    }
}

void PictureStore::LoadScene(const std::string& file) {
    if (file.empty()) return;
    const QString key = Q(file);
    sceneNames_.insert(key);
    if (scenes_.contains(key)) return;
    QPixmap picture;
    const std::string path = locator_.Find(file);
    if (!path.empty()) {
        QImageReader reader(Q(path));
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        ++sceneDecodes_;
        if (!image.isNull()) picture = QPixmap::fromImage(image);
    }
    scenes_.insert(key, picture);  // one that cannot be read stays empty until it is dropped
}

QPixmap PictureStore::Picture(const std::string& key, int scale) {
    if (key.empty()) return {};
    const QString k = Q(key);
    if (sceneNames_.contains(k)) {
        LoadScene(key);
        return scenes_.value(k);
    }
    const auto file = elementFiles_.constFind(k);
    if (file == elementFiles_.constEnd()) return {};
    QString path = *file;
    // The double-density twin only where a designed pixel covers two or more
    // device pixels; elsewhere it would be four times the memory for nothing.
    if (scale > 1) {
        const QFileInfo info(path);
        const QString hi = info.path() + '/' + info.completeBaseName() + QStringLiteral("@2x.") + info.suffix();
        if (QFileInfo::exists(hi)) path = hi;
    }
    if (auto it = elements_.constFind(path); it != elements_.constEnd()) return *it;
    QPixmap picture;
    QImageReader reader(path);
    const QImage image = reader.read();
    ++elementDecodes_;
    if (!image.isNull()) {
        picture = QPixmap::fromImage(image);
        if (path != *file) picture.setDevicePixelRatio(2.0);
    }
    elements_.insert(path, picture);
    return picture;
}

void PictureStore::KeepScenes(const QSet<QString>& files) {
    for (auto it = scenes_.begin(); it != scenes_.end();) {
        if (files.contains(it.key())) ++it;
        else it = scenes_.erase(it);
    }
}

void PictureStore::ReleaseUnused() {
    for (auto it = elements_.begin(); it != elements_.end();) {
        // Not shared: the store's own copy is the last one. The small ones
        // (arrows, doors, items: 0.6 MB all together) stay once decoded, so
        // walking about does not decode them again at every step.
        if (it->isNull() || (it->isDetached() && Bytes(*it) >= kLargePicture)) it = elements_.erase(it);
        else ++it;
    }
}

QStringList PictureStore::HeldScenes() const {
    QStringList names;
    for (auto it = scenes_.constBegin(); it != scenes_.constEnd(); ++it)
        if (!it->isNull()) names << it.key();
    names.sort();
    return names;
}

QStringList PictureStore::HeldElements() const {
    QStringList paths;
    for (auto it = elements_.constBegin(); it != elements_.constEnd(); ++it)
        if (!it->isNull()) paths << it.key();
    paths.sort();
    return paths;
}

qint64 PictureStore::HeldBytes() const {
    qint64 total = 0;
    for (const QPixmap& p : scenes_) total += Bytes(p);
    for (const QPixmap& p : elements_) total += Bytes(p);
    return total;
}

}  // namespace rv::ui
