// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace desktop {

// The desktop's style (or the one given with -style), with two changes that
// hold for every window of the program:
// - a chooser's list opens below it and shows the chooser's maximum visible
//   items, also under styles (such as Fusion) that would open it over the
//   whole screen height;
// - Return or Enter in a chooser's open list only chooses; without this, Qt
//   6.4 would also run a command whose shortcut is that key;
// - the arrow that a tool or menu bar shows when it overflows is read from
//   its image files only when it is first painted. Reading a standard icon
//   loads every image format plugin, and every menu bar asks for this arrow
//   when it is made, although it shows only on a narrow window.
class ApplicationStyle final : public QProxyStyle {
public:
    // Without a base, the style the application would have chosen.
    explicit ApplicationStyle(QStyle *base = nullptr);

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    bool eventFilter(QObject *watched, QEvent *event) override;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override;

    // The base style's icon, read now.
    QIcon readStandardIcon(StandardPixmap which) const;
};

} // namespace desktop
