// Runs a piece of work on a thread with a small stack, so that a test of work whose depth grows
// with its input fails here instead of passing on the main thread's large stack.
#pragma once

#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <pthread.h>

inline void runOnSmallStack(size_t bytes, const std::function<void()>& work)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, bytes), 0);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}
