package viewer;

import java.io.BufferedInputStream;
import java.io.InputStream;
import java.net.URL;

import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.Clip;

// A sound of the page played through the platform's sound system. The
// sound is read on first use; a machine without sound output, or a file
// the sound system cannot read, plays nothing.
@SuppressWarnings({"deprecation", "removal"})
final class ViewerAudioClip implements java.applet.AudioClip
{
	private final URL url;
	private Clip clip;
	private boolean tried;

	ViewerAudioClip(URL url)
	{
		this.url = url;
	}

	private synchronized Clip clip()
	{
		if (tried)
			return clip;
		tried = true;
		try (InputStream in = new BufferedInputStream(url.openStream()))
		{
			AudioInputStream stream = AudioSystem.getAudioInputStream(in);
			AudioFormat f = stream.getFormat();
			if (f.getEncoding() != AudioFormat.Encoding.PCM_SIGNED && f.getEncoding() != AudioFormat.Encoding.PCM_UNSIGNED)
			{
				// Mu-law and a-law sounds are widened to 16-bit samples first.
				AudioFormat pcm = new AudioFormat(AudioFormat.Encoding.PCM_SIGNED, f.getSampleRate(), 16, f.getChannels(),
					f.getChannels() * 2, f.getSampleRate(), false);
				stream = AudioSystem.getAudioInputStream(pcm, stream);
			}
			Clip c = AudioSystem.getClip();
			c.open(stream);
			clip = c;
		}
		catch (Exception | LinkageError e)
		{
			CallLog.record("nosound " + url + " " + e.getClass().getSimpleName());
		}
		return clip;
	}

	public void play()
	{
		CallLog.record("play " + url);
		Clip c = clip();
		if (c != null)
		{
			c.stop();
			c.setFramePosition(0);
			c.start();
		}
	}

	public void loop()
	{
		CallLog.record("loop " + url);
		Clip c = clip();
		if (c != null)
		{
			c.stop();
			c.setFramePosition(0);
			c.loop(Clip.LOOP_CONTINUOUSLY);
		}
	}

	public void stop()
	{
		CallLog.record("stop " + url);
		Clip c;
		synchronized (this)
		{
			c = clip;
		}
		if (c != null)
			c.stop();
	}
}
