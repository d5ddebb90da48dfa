//////////////////////////////////////////////////////////////////////
//
//  QOXDef.java
//
//  Constants shared by the animation player and its generated data:
//  object classes, draw styles, image strip directions and actions.
//  They are compiled into the player, so this class is not needed when
//  the animation plays.
//
//////////////////////////////////////////////////////////////////////

package PivraAnimator;

public class QOXDef
{
	// object classes
	public static final int QOX_CLS_STAGE = 1;
	public static final int QOX_CLS_TEXT = 2;
	public static final int QOX_CLS_GRAPHIC = 3;
	public static final int QOX_CLS_IMAGESTRIP = 4;
	public static final int QOX_CLS_AUDIO = 5;

	// draw styles
	public static final int QOX_ID_CLIP = 1;
	public static final int QOX_ID_TILE = 2;
	public static final int QOX_ID_CENTER = 3;
	public static final int QOX_ID_SIZETOGRAPHIC = 4;

	// image strip directions
	public static final int QOX_ID_FORWARD = 1;
	public static final int QOX_ID_BACKWARD = 2;

	// actions
	public static final int QOX_ID_PIVRAEVENT = 1;
	public static final int QOX_ID_PLAYAUDIO = 2;
	public static final int QOX_ID_GOTO_FRAME = 3;
	public static final int QOX_ID_GOTO_URL_W = 4;
	public static final int QOX_ID_GOTO_URL_F = 5;
	public static final int QOX_ID_GOTO_URL_FN = 6;
	public static final int QOX_ID_GOTO_URL_NW = 7;
}
