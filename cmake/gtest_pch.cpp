// Translation unit that carries the shared GoogleTest precompiled header.
