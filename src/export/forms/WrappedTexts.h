#pragma once
// Texts of several lines placed in twips for the forms' font: in a wider face they need more
// lines than their labels hold.
class QLabel;
class QWidget;

// A label that wraps its text within its width, aligned to its top left like the form's other
// texts.
void MakeWrapped(QLabel* label);
// Makes every wrapped label of the form as high as its text needs, moving the controls below it
// down by as much and letting the form grow. Call it before FitCaptionsToText.
void FitWrappedTexts(QWidget& form);
