// The block dissolve between screens and the face that rewards a solve.
#pragma once

namespace pipelink {

struct Game;

void DissolvePlayArea(Game& g);
void PlaySolvedAnimation(Game& g);

// Where the face and its features sit in frame n (2..25) of the growth; the
// frame before it is a small face with a tiny smile and no eyes.
struct FaceFrame {
  int FaceY;
  int FaceRadius;
  int LeftEyeX, RightEyeX, EyeY;
  int EyeRadius;
  int SmileWidth, SmileHeight;
};
FaceFrame FaceFrameFor(int n);

}  // namespace pipelink
