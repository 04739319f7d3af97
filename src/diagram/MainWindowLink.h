#pragma once

#include <QStringList>

// What the diagram window needs of the main window, so that it never has to
// include it.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // Clear the time chooser, fill it with the labels, choose item 0.
    virtual void RefillTimeChooser(const QStringList &timeLabels) = 0;
    virtual void UpDateGZechwert() = 0;
    // Give every listed drink the time text of its slot again.
    virtual void RefreshDrinkTimes() = 0;
};
