#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

namespace ostrivan::sim {

// Lets a feature attach state of its own to a computer or a device without changing their classes. A component is made
// on first use, from a reference to its owner if it takes one, and dies with the owner.
class Components {
public:
    ~Components() { Clear(); }

    template <class Component, class Owner>
    Component& Get(Owner& owner) {
        const std::lock_guard lock(mutex_);
        for (const auto& [type, component] : components_) {
            if (type == typeid(Component)) return *static_cast<Component*>(component.get());
        }
        std::shared_ptr<Component> component;
        if constexpr (std::is_constructible_v<Component, Owner&> && !std::is_aggregate_v<Component>) {
            component = std::make_shared<Component>(owner);
        } else {
            component = std::make_shared<Component>();
        }
        components_.emplace_back(typeid(Component), component);
        return *component;
    }

    // Last made first, since a component may use those that it asked for while it was made.
    void Clear() {
        while (!components_.empty()) components_.pop_back();
    }

private:
    std::recursive_mutex mutex_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> components_;
};

}  // namespace ostrivan::sim
