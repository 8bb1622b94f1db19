#pragma once
// A main window after the program's start-up on a screen of 15 twips per pixel, with scripted
// boxes.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>

#include "scene/SceneState.h"
#include "support/ScriptedPrompts.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"

class MainFormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        StartUpEditControls();
    }
    void TearDown() override { form.reset(); }

    template <typename T = QWidget>
    T* Find(const char* name) {
        T* widget = form->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // A dialog through the accessor the program uses, which makes it when first asked for.
    template <typename T = QWidget>
    T* FindDialog(const char* name) {
        T* dialog = form->Dialog<T>(name);
        EXPECT_NE(dialog, nullptr) << name;
        return dialog;
    }

    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
};
