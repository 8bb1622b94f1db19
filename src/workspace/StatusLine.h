#pragma once
// What the main window says about the scene beside the view: the scene's name for the window
// title and the text of the status line.
#include <string>

// The scene file's name ("House.obj"), or "Untitled" for a scene never saved or opened.
std::string SceneTitleName();

// While a point-pick request is pending, what it asks for and how far it is ("Floor by clicking:
// pick corner 3 of 4 — Enter starts over, Esc cancels"); in the rendered preview what moves the
// camera; otherwise the edit mode and the scale of the view.
std::string StatusLineText();
