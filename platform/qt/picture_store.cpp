#include "platform/qt/picture_store.hpp"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "core/asset_files.hpp"

namespace rv::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool IsDoubleDensity(const QString& path) { return QFileInfo(path).completeBaseName().endsWith(QLatin1String("@2x")); }

qint64 Bytes(const QPixmap& p) { return p.isNull() ? 0 : qint64(p.width()) * p.height() * p.depth() / 8; }

}  // namespace

PictureStore::PictureStore(const AssetLocator& locator) : locator_(locator) {
    // Only the names: nothing is read until a window asks.
    for (const PictureFile& f : ElementPictureFiles()) {
        elementFiles_.insert(QLatin1String(f.key), QLatin1String(f.file));
        elementFiles_.insert(QLatin1String(f.file), QLatin1String(f.file));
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

QString PictureStore::ElementPath(const QString& key, int scale) {
    const auto file = elementFiles_.constFind(key);
    if (file == elementFiles_.constEnd()) return {};
    // The double-density twin only where a designed pixel covers two or more
    // device pixels; elsewhere it would be four times the memory for nothing.
    if (scale > 1) {
        auto twin = twins_.constFind(*file);
        if (twin == twins_.constEnd()) {
            const std::string hi = DoubleDensityFile(file->toStdString());
            twin = twins_.insert(*file, locator_.Find(hi).empty() ? QString() : Q(hi));
        }
        if (!twin->isEmpty()) return *twin;
    }
    return *file;
}

QPixmap PictureStore::DecodeElement(const QString& file) {
    QPixmap picture;
    const std::string path = locator_.Find(file.toStdString());
    if (path.empty()) return picture;
    QImageReader reader(Q(path));
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    ++elementDecodes_;
    if (!image.isNull()) {
        picture = QPixmap::fromImage(image);
        if (IsDoubleDensity(file)) picture.setDevicePixelRatio(2.0);
    }
    return picture;
}

QPixmap PictureStore::Picture(const std::string& key, int scale) {
    if (key.empty()) return {};
    const QString k = Q(key);
    if (sceneNames_.contains(k)) {
        LoadScene(key);
        return scenes_.value(k);
    }
    const QString path = ElementPath(k, scale);
    if (path.isEmpty()) return {};
    if (auto it = elements_.constFind(path); it != elements_.constEnd()) return *it;
    const QPixmap picture = DecodeElement(path);
    elements_.insert(path, picture);
    return picture;
}

QPixmap PictureStore::Picture(const std::string& key, int scale, QSize device, qreal dpr) {
    if (key.empty()) return {};
    const QString k = Q(key);
    const bool scene = sceneNames_.contains(k);
    const QString path = scene ? k : ElementPath(k, scale);
    if (path.isEmpty()) return {};
    const QString sized = path + QStringLiteral("|%1x%2@%3").arg(device.width()).arg(device.height()).arg(dpr);
    if (!scene)
        if (auto it = elements_.constFind(sized); it != elements_.constEnd()) return *it;
    // The whole picture, from the store if it is there, else decoded only for this.
    QPixmap whole;
    if (scene) {
        whole = Picture(key, scale);
    } else if (auto it = elements_.constFind(path); it != elements_.constEnd()) {
        whole = *it;
    } else {
        whole = DecodeElement(path);
    }
    const QSize source = whole.size();
    const bool repeats = !source.isEmpty() && device.width() % source.width() == 0 &&
                         device.height() % source.height() == 0 &&
                         device.width() / source.width() == device.height() / source.height();
    if (whole.isNull() || device.isEmpty() || repeats) {
        if (!scene && !elements_.contains(path)) elements_.insert(path, whole);
        return whole;
    }
    QPixmap resampled = whole.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    resampled.setDevicePixelRatio(dpr);
    // A scene picture drawn small (a saved game's snapshot) is the window's own.
    if (!scene) elements_.insert(sized, resampled);
    return resampled;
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
