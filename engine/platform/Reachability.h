#pragma once
// Whether the network counts as reachable. Nothing here probes the network: services that would
// go online ask this first, and the offline mode (a command-line switch) makes them stand down.
namespace eng {

class Reachability {
public:
    bool IsReachable() const { return !offline_; }
    bool Offline() const { return offline_; }
    void SetOffline(bool offline) { offline_ = offline; }

private:
    bool offline_ = false;
};

}  // namespace eng
