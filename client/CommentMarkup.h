#pragma once
// The small markup of node titles and comments: "/m" is a line break, "*黒１"-style move references
// become the hovered candidate's label, and "*" before a colour or direction word marks a word that
// follows the transform flags and the board's view, so a comment written for the server's corner names
// the side the user sees. All text is code page 932 bytes.
#include "board/model/MngMove.h"

#include <string>

// Expands Text with the transform flags Transform and the view the board is shown in (ViewAngle,
// ViewMirror, as TMngMove::MapPoint applies them): flag 1 exchanges black and white, and a direction
// word becomes the direction that the flags make of it, mapped as a point is (flag 4 exchanges left and
// right, then flag 8 up and down, then flag 2 up and left, down and right), and then as the view turns
// that point on screen (the rotation, then rows flipped, then columns flipped). A non-empty Label
// replaces the move references "*黒１", "*白１", "*黒1" and "*白1".
std::string ExpandMarkup(const std::string& Text, const std::string& Label, int Transform,
                         TMapAngle ViewAngle = mapaNone, TMapMirror ViewMirror = 0);

// Replaces every occurrence of From in S by To, scanning whole characters so that a match never starts
// at the second byte of a double-byte character; replaced text is not scanned again.
std::string ReplaceAll932(const std::string& S, const std::string& From, const std::string& To);
