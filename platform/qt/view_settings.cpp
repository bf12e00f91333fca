#include "platform/qt/view_settings.hpp"

#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace rv::ui {

namespace {

const QString kWindowSize = QStringLiteral("View/WindowSize");
const QString kFullScreen = QStringLiteral("View/FullScreen");

QSettings Open() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("rocco-velvet"),
                     QStringLiteral("rocco-velvet"));
}

// What this file says, or why it is not ours.
bool Read(QSettings& settings, ViewChoice& out, std::string& why) {
    if (settings.status() != QSettings::NoError) {
        why = "it cannot be read";
        return false;
    }
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys) {
        if (key != kWindowSize && key != kFullScreen) {
            why = "it holds a setting the game does not know (" + key.toStdString() + ")";
            return false;
        }
    }
    if (settings.contains(kWindowSize)) {
        bool ok = false;
        const int size = settings.value(kWindowSize).toString().trimmed().toInt(&ok);
        if (!ok || size < 1 || size > kLargestWindowSize) {
            why = "its window size is not 1, 2 or 3";
            return false;
        }
        out.windowSize = size;
    }
    if (settings.contains(kFullScreen)) {
        const QString v = settings.value(kFullScreen).toString().trimmed();
        if (v != QLatin1String("true") && v != QLatin1String("false")) {
            why = "its full screen setting is neither true nor false";
            return false;
        }
        out.fullScreen = v == QLatin1String("true");
    }
    return true;
}

}  // namespace

std::string ViewSettingsPath() { return Open().fileName().toStdString(); }

ViewChoice LoadViewChoice(std::string* complaint) {
    QSettings settings = Open();
    ViewChoice choice;
    std::string why;
    if (Read(settings, choice, why)) return choice;
    const std::string line =
        "rocco-velvet: ignoring the settings file " + settings.fileName().toStdString() + ": " + why;
    if (complaint)
        *complaint = line;
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    return ViewChoice{};
}

void SaveViewChoice(const ViewChoice& choice) {
    QSettings settings = Open();
    // A file that was not ours is replaced by the game's own two lines.
    settings.clear();
    settings.setValue(kWindowSize, choice.windowSize);
    settings.setValue(kFullScreen, choice.fullScreen);
    settings.sync();
}

}  // namespace rv::ui
