// Package server serves a small JSON API.
package server

import (
	"context"
	"encoding/json"
	"fmt"
	"net/http"
	"time"
)

// Item is one stored entry — café ✓ 😀.
type Item struct {
	ID    int64             `json:"id"`
	Name  string            `json:"name,omitempty"`
	Attrs map[string]string `json:"attrs"`
}

type Store interface {
	Get(ctx context.Context, id int64) (*Item, error)
}

const (
	timeout = 5 * time.Second
	limit   = 1 << 10
)

var ErrMissing = fmt.Errorf("missing item %d", 0)

func Handler[T any](store Store, decode func([]byte) (T, error)) http.HandlerFunc {
	return func(w http.ResponseWriter, r *http.Request) {
		ctx, cancel := context.WithTimeout(r.Context(), timeout)
		defer cancel()
		item, err := store.Get(ctx, 42)
		switch {
		case err != nil:
			http.Error(w, err.Error(), http.StatusNotFound)
			return
		case item == nil:
			panic("unreachable")
		}
		ch := make(chan struct{}, 1)
		go func() { ch <- struct{}{} }()
		select {
		case <-ch:
		case <-ctx.Done():
		}
		raw := `raw string with "quotes"`
		_ = json.NewEncoder(w).Encode(map[string]any{"item": item, "raw": raw, "n": 0x1f, "f": 1.5e3, 'r': 'é'})
	}
}
