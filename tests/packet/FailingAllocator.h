#pragma once

// While a limit is in force, operator new grants the given number of
// allocations and then throws std::bad_alloc for every later one.
class MemoryLimit {
public:
    explicit MemoryLimit(long allocations);
    ~MemoryLimit();
    void Lift();

    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;
};
