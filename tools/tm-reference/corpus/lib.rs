//! Crate docs with `code` and a link.
use std::collections::HashMap;
use std::fmt::{self, Display};

/// A token with a lifetime and a generic.
#[derive(Debug, Clone, PartialEq)]
pub struct Token<'a, T: Display + ?Sized = str> {
    pub text: &'a T,
    kind: Kind,
}

#[repr(u8)]
pub enum Kind { Word = 1, Number, Symbol(char), Group { depth: usize } }

impl<'a> fmt::Display for Token<'a> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{}: {:?} — é ✓ 😀", self.text, self.kind)
    }
}

pub fn count(words: &[&str]) -> HashMap<String, usize> {
    let mut map = HashMap::new();
    for w in words.iter().filter(|w| !w.is_empty()) {
        *map.entry(w.to_string()).or_insert(0) += 1;
    }
    let raw = r#"raw "string" here"#;
    let bytes = b"bytes\n";
    let ch = '\u{1F600}';
    let n = 0xFF_u8 as u32 + 1_000i32 as u32 + 2.5e3 as u32;
    macro_rules! square { ($x:expr) => { $x * $x }; }
    let _ = (raw, bytes, ch, n, square!(3));
    map
}

async fn later() -> Result<(), Box<dyn std::error::Error>> { Ok(()) }
/* block /* nested */ comment */
