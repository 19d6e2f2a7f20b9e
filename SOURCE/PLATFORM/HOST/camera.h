#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Camera stand-in: a capture session whose code reports and video frames arrive on two
// serial queues of their own, as the system's do. Tests inject codes and frames.
// Settings: "camera.authorization" (0 not asked, 1 restricted, 2 denied, 3 allowed),
// "camera.present" (0: no device, the input cannot be made).
namespace host::Camera {

struct MetadataObject {
  std::string type;  // "org.iso.QRCode", "org.gs1.EAN-13", "face", ...
  std::string value;
};

class Delegate {
 public:
  virtual ~Delegate() = default;
  virtual void didOutputMetadataObjects(const std::vector<MetadataObject>& objects) = 0;
  virtual void didOutputFrame(const uint8_t* rgba, int width, int height) = 0;
};

int AuthorizationStatus();

class Session {
 public:
  Session();
  ~Session();
  // False when no input can be made from the device.
  bool AddInput(std::string* error);
  void SetMetadataDelegate(Delegate* delegate);  // on the queue "scanQueue"
  void SetVideoDelegate(Delegate* delegate);     // on the queue "myQueue2"
  void StartRunning();
  void StopRunning();  // waits for the queues to finish what they run
  bool Running() const;

 private:
  friend void InjectMetadata(std::vector<MetadataObject> objects);
  friend void InjectFrame(int width, int height, uint8_t shade);
  friend void Flush();
  struct State;
  std::unique_ptr<State> state_;
};

// Test side: deliver to the running session's queues (nothing without one).
void InjectMetadata(std::vector<MetadataObject> objects);
void InjectFrame(int width, int height, uint8_t shade);
// Waits until both queues ran what was injected so far.
void Flush();

}  // namespace host::Camera
