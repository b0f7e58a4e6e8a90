// The translation unit that carries a shared precompiled header (see korvo_use_pch).
