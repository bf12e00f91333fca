// The pictures the windows show, decoded when a window first asks for one and
// let go once nothing on screen holds it.
//
// Two kinds live here, both files the asset locator finds. Element pictures
// (each with a double-density twin for HiDPI screens) are read when the
// element first shows, and the whole scene's worth is let go when the player
// walks on; the program carries none of them, so no page of a picture stays
// mapped after it is decoded. The store keeps the scene pictures of the scene
// the player stands in and of the scenes one step away, so walking back and
// forth never decodes again.
//
// A QPixmap is shared, not copied: the store and every widget showing a picture
// hold the same pixels, and memory goes back only when the last holder lets go.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <string>

#include "core/asset_locator.hpp"

namespace rv::ui {

class PictureStore {
public:
    explicit PictureStore(const AssetLocator& locator);

    // A picture by the name the game's tables use: an element picture
    // ("LeftButton" or "LeftButton.bmp") or a scene picture file ("bar.jpg").
    // Null when there is none or it cannot be decoded. `scale` 2 prefers the
    // double-density element picture; scene pictures have one size.
    QPixmap Picture(const std::string& key, int scale);

    // The same picture to be drawn over `device` pixels at `dpr`: resampled
    // once here when that takes more than repeating its pixels (most element
    // pictures are drawn much smaller than they are made), else the picture
    // itself, for the painter to draw at whole multiples.
    QPixmap Picture(const std::string& key, int scale, QSize device, qreal dpr);

    // Decodes a scene picture file now (if it is not decoded already), so that
    // the click that walks there pays for it rather than the paint after it.
    void LoadScene(const std::string& file);
    bool Held(const std::string& file) const { return scenes_.contains(QString::fromStdString(file)); }
    bool IsScene(const std::string& key) const { return sceneNames_.contains(QString::fromStdString(key)); }

    // Scene pictures not named here are dropped from the store (a widget that
    // still shows one keeps its copy until it shows something else).
    void KeepScenes(const QSet<QString>& files);

    // Drops every large element picture that no widget holds any more.
    void ReleaseUnused();
    static constexpr qint64 kLargePicture = 64 * 1024;  // decoded bytes

    // What the store holds decoded now, and how often it decoded.
    int SceneDecodes() const { return sceneDecodes_; }
    int ElementDecodes() const { return elementDecodes_; }
    QStringList HeldScenes() const;
    QStringList HeldElements() const;  // file names, "@2x" twins by their own name
    qint64 HeldBytes() const;

private:
    QString ElementPath(const QString& key, int scale);
    QPixmap DecodeElement(const QString& file);

    const AssetLocator& locator_;
    QHash<QString, QString> elementFiles_;  // "LeftButton" and "LeftButton.bmp" -> "LeftButton.bmp"
    QHash<QString, QString> twins_;         // "LeftButton.bmp" -> "LeftButton@2x.bmp" ("" when there is none)
    QHash<QString, QPixmap> elements_;      // file name (and "|WxH" when resampled) -> picture
    QSet<QString> sceneNames_;              // every scene file the game has named
    QHash<QString, QPixmap> scenes_;        // file name -> picture (null: unreadable)
    int sceneDecodes_ = 0;
    int elementDecodes_ = 0;
};

}  // namespace rv::ui
