#pragma once
// The page's dialogs answered by a test: each answer is set beforehand and each question
// counted.

#include "packlist/qt/packlist_dialogs.h"

#include <QString>

namespace av::test {

class ScriptedDialogs : public PacklistDialogs {
public:
    QString packFile;          // the answer of the browse dialog; empty: cancelled
    QString outputFile;        // the answer of the save dialog; empty: cancelled
    bool setAsPackFile = true; // the answer to the closing question
    int packFileAsked = 0;
    int outputAsked = 0;
    int errorsShown = 0;
    int questionsAsked = 0;

    QString choosePackFile(QWidget*) override {
        ++packFileAsked;
        return packFile;
    }
    QString chooseOutputFile(QWidget*) override {
        ++outputAsked;
        return outputFile;
    }
    void showNoAircraftFolder(QWidget*) override { ++errorsShown; }
    bool askSetAsPackFile(QWidget*) override {
        ++questionsAsked;
        return setAsPackFile;
    }
};

} // namespace av::test
