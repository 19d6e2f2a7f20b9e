/*
 * Runs a scripted capture session whose callbacks arrive on background threads. StartRunning makes
 * one CameraQueue for each delegate set by then and publishes the session in g_cameraSession; the
 * inject functions find it there and post blocks that call the delegate. StopRunning withdraws the
 * session first and then lets the queues run dry. Delegates are held as plain pointers and must
 * outlive the stop.
 */
#include "HOST/camera.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace host::Camera {
namespace {

// One serial queue: a thread that runs posted blocks in order.
class CameraQueue {
 public:
  CameraQueue() : thread_([this] { Run(); }) {}
  ~CameraQueue() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    // Run leaves its loop only when the deque is empty, so the join waits for blocks still queued
    // as well as the one running. It must not happen on the queue's own thread.
    thread_.join();
  }
  void Post(std::function<void()> block) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      blocks_.push_back(std::move(block));
    }
    wake_.notify_all();
  }
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // A block leaves the deque before it runs, so an empty deque alone does not mean the work is
    // done; busy_ covers that gap.
    idle_.wait(lock, [this] { return blocks_.empty() && !busy_; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !blocks_.empty(); });
      if (blocks_.empty() && stop_) return;
      std::function<void()> block = std::move(blocks_.front());
      blocks_.pop_front();
      busy_ = true;
      // The block runs unlocked, so it may post further blocks and other threads can post
      // meanwhile.
      lock.unlock();
      block();
      lock.lock();
      busy_ = false;
      idle_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> blocks_;
  bool busy_ = false;
  bool stop_ = false;
  // Declared last because members are built in this order and Run starts at once, using the mutex,
  // conditions and flags above.
  std::thread thread_;
};

// Guards g_cameraSession and the changes to running. The inject functions hold it while posting,
// so a queue cannot be torn down under them.
std::mutex g_cameraMutex;
Session* g_cameraSession = nullptr;

}  // namespace

struct Session::State {
  Delegate* metadata = nullptr;
  Delegate* video = nullptr;
  bool running = false;
  std::unique_ptr<CameraQueue> scanQueue, videoQueue;
};

int AuthorizationStatus() { return static_cast<int>(Settings_GetInt("camera.authorization", 3)); }

Session::Session() : state_(std::make_unique<State>()) {}
Session::~Session() { StopRunning(); }

bool Session::AddInput(std::string* error) {
  // On failure the reason is written without a null check, so error must point to a string.
  if (Settings_GetInt("camera.present", 1) == 0 || AuthorizationStatus() != 3) {
    *error = "Cannot use the camera";
    return false;
  }
  return true;
}

void Session::SetMetadataDelegate(Delegate* delegate) { state_->metadata = delegate; }
void Session::SetVideoDelegate(Delegate* delegate) { state_->video = delegate; }

void Session::StartRunning() {
  Record(std::string("Camera.startRunning(") + (state_->video ? "video" : "codes") + ")");
  // A delegate set after this point gets no queue, and what is injected for it is dropped until
  // the next start.
  if (state_->metadata) state_->scanQueue = std::make_unique<CameraQueue>();
  if (state_->video) state_->videoQueue = std::make_unique<CameraQueue>();
  std::lock_guard<std::mutex> lock(g_cameraMutex);
  state_->running = true;
  g_cameraSession = this;
}

void Session::StopRunning() {
  {
    std::lock_guard<std::mutex> lock(g_cameraMutex);
    // Makes a second stop, or the destructor after a stop, do nothing and record nothing.
    if (!state_->running) return;
    state_->running = false;
    // Another session may have started since and taken the slot; it must stay reachable.
    if (g_cameraSession == this) g_cameraSession = nullptr;
  }
  // Done outside the session lock, since the reset waits for delegate callbacks, which could
  // otherwise block on that lock.
  state_->scanQueue.reset();
  state_->videoQueue.reset();
  Record("Camera.stopRunning()");
}

bool Session::Running() const { return state_->running; }

void InjectMetadata(std::vector<MetadataObject> objects) {
  std::lock_guard<std::mutex> lock(g_cameraMutex);
  Session* s = g_cameraSession;
  if (!s) return;
  Session::State* state = s->state_.get();
  if (!state->scanQueue || !state->metadata) return;
  Delegate* delegate = state->metadata;
  state->scanQueue->Post([delegate, objects = std::move(objects)] { delegate->didOutputMetadataObjects(objects); });
}

void InjectFrame(int width, int height, uint8_t shade) {
  std::lock_guard<std::mutex> lock(g_cameraMutex);
  Session* s = g_cameraSession;
  if (!s) return;
  Session::State* state = s->state_.get();
  if (!state->videoQueue || !state->video) return;
  Delegate* delegate = state->video;
  state->videoQueue->Post([delegate, width, height, shade] {
    // Fills all four channels, alpha included, with shade: a 2 by 2 frame is 16 equal bytes. The
    // buffer lives only for the callback, so a delegate that needs the pixels later must copy
    // them.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, shade);
    delegate->didOutputFrame(rgba.data(), width, height);
  });
}

// The queues' blocks never take the session lock, so waiting under it is safe and keeps
// the queues alive meanwhile.
void Flush() {
  std::lock_guard<std::mutex> lock(g_cameraMutex);
  if (!g_cameraSession) return;
  Session::State* state = g_cameraSession->state_.get();
  if (state->scanQueue) state->scanQueue->WaitIdle();
  if (state->videoQueue) state->videoQueue->WaitIdle();
}

}  // namespace host::Camera
